// DESIGN option 5, relations: the default until the relation side lands its
// own version of this file. It chains LAYREL with the application list;
// LAYREL always comes back with DesignExitOption "E", having saved or not.
#include "siblings/design/design.h"

namespace orbit {

void DesignRelationsOption(Runtime& rt, DesignState& st) {
  PrepareDesigner(rt, st);
  rt.cb.DesignKind = kDesignRelations;
  rt.cb.DesignStatus = 0;
  ChainFromDesign(rt, "LAYREL");
}

void DesignRelationsReturn(Runtime&, DesignState&) {}

}  // namespace orbit
