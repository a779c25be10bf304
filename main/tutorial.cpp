#include "main/tutorial.h"

namespace orbit {

// Placeholder until the tutorial reader is built.
void LoadTutorial(Runtime& rt) { rt.cb.HelpFieldCount = -1; }

}  // namespace orbit
