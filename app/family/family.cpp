#include "common/runtime.h"
#include "main/orbit1.h"
#include "siblings/stand_in.h"

namespace orbit {

// The whole program family in one executable.
void RegisterAllPrograms() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterMainPrograms();
  RegisterSiblingPrograms();
}

}  // namespace orbit
