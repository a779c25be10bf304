// Shared libraries bound lazily. The printouts' cairo, fontconfig and
// FreeType bring some twenty more libraries with them, whose loading cost
// every start of orbit about two milliseconds although only a printout
// uses them. The build gives the orbit executable, instead of a link to
// them, a trampoline for every function of theirs that the code calls
// (cmake/lazy_libraries.cmake): each jumps through a slot of the table
// below, and the first call of a function of a library, or
// LoadLazyLibraries before it, loads the library and fills its slots.
// libxcrypt, which only a change of the system password needs, is bound
// the same way. Executables linked to the libraries as
// usual (the tests, the benchmarks, the fuzz targets) have no table, and
// LoadLazyLibraries has nothing to do there.
#pragma once

#include <string>

extern "C" {

// The functions of an executable's lazily bound libraries, as the build
// writes them.
struct OrbitLazyTable {
  int library_count;
  const char* const* libraries;  // their names (sonames), in the order they load
  int function_count;
  const char* const* functions;  // the names of the functions
  const int* library_of;         // the library of each function
  void** slots;                  // where the trampoline of each function jumps
};

// Binds the slots of the library of `slot`'s function, or ends the process
// with the reason when the library or one of its functions cannot be
// found: the trampolines call it on the first call of a function whose
// library LoadLazyLibraries has not bound beforehand.
void orbit_lazy_bind(void** slot);
}

namespace orbit {

// Loads every lazily bound library and binds its functions, once; true
// when they are bound (or the executable has none), else false with the
// reason ("libcairo.so.2 cannot be loaded: ...") in *why. Code that is
// about to make a printout calls it first, so that a missing library is a
// message and not the end of the session.
bool LoadLazyLibraries(std::string* why);

}  // namespace orbit
