// The libFuzzer entry of one fuzz target, named by ORBIT_FUZZ_TARGET when
// compiled (scripts/fuzz.sh builds one executable per target).
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const orbit::fuzz::Target* target = [] {
    const orbit::fuzz::Target* t = orbit::fuzz::FindTarget(ORBIT_FUZZ_TARGET);
    if (!t) {
      std::fprintf(stderr, "no fuzz target %s\n", ORBIT_FUZZ_TARGET);
      std::abort();
    }
    return t;
  }();
  try {
    orbit::fuzz::RunInput(*target, std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const orbit::fuzz::FuzzFailure& f) {
    std::fprintf(stderr, "fuzz target %s: broken promise: %s\n", ORBIT_FUZZ_TARGET, f.what());
    std::abort();
  }
  return 0;
}
