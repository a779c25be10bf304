#include "tools/build_demo.h"

#include "tools/screen_source.h"

namespace orbit {

int BuildDemo(const std::filesystem::path& data_dir, const std::filesystem::path& home_out,
              std::string* error) {
  const std::filesystem::path target = home_out / std::string(1, kDemoDrive);
  std::string why;
  if (BuildApplicationFromSources(data_dir / "demo", target, &why, nullptr, kDemoDrive)) {
    if (error) *error = "the demo application: " + why;
    return 1;
  }
  return 0;
}

}  // namespace orbit
