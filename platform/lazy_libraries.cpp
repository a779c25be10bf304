#include "platform/lazy_libraries.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

// The table of the executable, when the build made one.
extern "C" __attribute__((weak)) const OrbitLazyTable orbit_lazy_table;

namespace orbit {

namespace {

// The binding of one library, made once.
struct Binding {
  std::once_flag once;
  bool bound = false;
  std::string failure;
};

Binding& BindingOf(int library) {
  static const std::unique_ptr<Binding[]> bindings(
      new Binding[static_cast<size_t>(orbit_lazy_table.library_count)]);
  return bindings[static_cast<size_t>(library)];
}

// Loads the library and fills the slots of its functions.
void Bind(const OrbitLazyTable& t, int library, Binding& b) {
  const char* name = t.libraries[library];
  void* h = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
  if (!h) {
    const char* e = dlerror();
    b.failure = std::string(name) + " cannot be loaded: " + (e ? e : "not found");
    return;
  }
  // Every function first, so that a library without one of them leaves
  // the slots as they were.
  std::vector<std::pair<int, void*>> found;
  for (int i = 0; i < t.function_count; ++i) {
    if (t.library_of[i] != library) continue;
    void* f = dlsym(h, t.functions[i]);
    if (!f) {
      b.failure =
          std::string(name) + " has no function " + t.functions[i] + " (too old a version?)";
      return;
    }
    found.emplace_back(i, f);
  }
  for (const auto& [i, f] : found) __atomic_store_n(&t.slots[i], f, __ATOMIC_RELEASE);
  b.bound = true;
}

bool BindLibrary(int library, std::string* why) {
  Binding& b = BindingOf(library);
  std::call_once(b.once, [&] { Bind(orbit_lazy_table, library, b); });
  if (!b.bound && why) *why = b.failure;
  return b.bound;
}

}  // namespace

bool LoadLazyLibraries(std::string* why) {
  if (&orbit_lazy_table == nullptr) return true;
  for (int library = 0; library < orbit_lazy_table.library_count; ++library)
    if (!BindLibrary(library, why)) return false;
  return true;
}

}  // namespace orbit

extern "C" void orbit_lazy_bind(void** slot) {
  const OrbitLazyTable& t = orbit_lazy_table;
  std::string why;
  if (orbit::BindLibrary(t.library_of[slot - t.slots], &why)) return;
  std::fprintf(stderr, "orbit: %s\n", why.c_str());
  std::abort();
}
