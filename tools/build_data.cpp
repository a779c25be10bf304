#include "tools/build_data.h"

#include <filesystem>
#include <iostream>
#include <string>

namespace fs = std::filesystem;

namespace orbit {

int BuildDataMain(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: orbit build-data SOURCE-DIR HOME-TEMPLATE-DIR\n";
    return 2;
  }
  fs::path src = argv[1], out = argv[2];
  std::error_code ec;
  fs::create_directories(out, ec);
  for (const char* d : {"A", "B", "C", "PRINTER"}) fs::create_directories(out / d, ec);
  if (fs::is_directory(src / "home"))
    fs::copy(src / "home", out, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) {
    std::cerr << "orbit build-data: " << ec.message() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace orbit
