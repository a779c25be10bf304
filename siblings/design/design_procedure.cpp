// DESIGN option 4, report procedures: the default until the procedure side
// lands its own version of this file. It chains LAYPROC with the
// application list; what comes back is not stored here yet.
#include "siblings/design/design.h"

namespace orbit {

void DesignProcedureOption(Runtime& rt, DesignState& st) {
  PrepareDesigner(rt, st);
  rt.cb.DesignKind = kDesignProcedure;
  rt.cb.DesignStatus = 0;
  ChainFromDesign(rt, "LAYPROC");
}

void DesignProcedureReturn(Runtime& rt, DesignState& st) {
  if (rt.cb.DesignExitOption == kExitDesignAbandoned) DesignAbandoned(rt, st);
}

}  // namespace orbit
