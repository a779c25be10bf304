// The trampolines of lazily bound libraries (platform/lazy_libraries.h):
// the first call of a function of each library goes through its binder,
// which must hand the call its arguments (in integer and vector registers)
// unchanged, and bind the library's other functions with it. Run as a
// program of its own, linked as the orbit executable is.
#include <cairo.h>
#include <crypt.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/lazy_libraries.h"

namespace {

int failures = 0;

void Expect(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "lazy binding: %s\n", what);
  ++failures;
}

}  // namespace

int main() {
  // Nothing bound yet: the first calls bind cairo, then libxcrypt.
  cairo_matrix_t m;
  std::memset(&m, 0x55, sizeof m);
  cairo_matrix_init_scale(&m, 2.5, -4.0);
  Expect(m.xx == 2.5 && m.yy == -4.0 && m.xy == 0 && m.yx == 0 && m.x0 == 0 && m.y0 == 0,
         "cairo_matrix_init_scale got its arguments");
  cairo_matrix_init_identity(&m);
  Expect(m.xx == 1 && m.yy == 1, "cairo_matrix_init_identity, bound with the first");
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  Expect(crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt) != nullptr &&
             std::strncmp(salt, "$y$", 3) == 0,
         "crypt_gensalt_rn got its six arguments");
  crypt_data data;
  std::memset(&data, 0, sizeof data);
  const char* hash = crypt_rn("secret", salt, &data, sizeof data);
  Expect(hash != nullptr && std::strncmp(hash, salt, std::strlen(salt)) == 0, "crypt_rn");
  std::string why;
  Expect(orbit::LoadLazyLibraries(&why), "LoadLazyLibraries binds the rest");
  if (failures == 0) std::printf("lazy binding: every first call got its arguments\n");
  return failures == 0 ? 0 : 1;
}
