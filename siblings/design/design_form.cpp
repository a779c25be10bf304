// DESIGN option 3, report forms: the default until the form side lands its
// own version of this file. The form layout is drawn in LAYSUB over the
// screen it belongs to (DesignKind 4, three window rows, the mode lines
// right of the window map); LAYSUB chains LAYFORM, which hands the form
// back. Storing a form is not done here yet.
#include "common/chain_codes.h"
#include "datafile/datafile.h"
#include "siblings/design/design.h"

namespace orbit {

void DesignFormOption(Runtime& rt, DesignState& st) {
  CommonBlock& cb = rt.cb;
  std::string screen;
  if (AskDesignName(rt, st, "SCREEN", "1.01.3", &screen) != NameAnswer::kName) return;
  PrepareDesigner(rt, st);
  cb.BaseScreenFileName = screen + ".SCR";
  cb.ScreenFileName = screen + ".FRM";
  cb.FieldTotal = 0;
  cb.DesignKind = kDesignForm;
  cb.DesignPages = 3;
  cb.DesignLeftColumn = static_cast<int16_t>(cb.LeftMargin + 4);
  cb.DataPresent = 0;
  cb.KeepRecordLength = 0;
  ChainFromDesign(rt, "LAYSUB");
}

void DesignFormReturn(Runtime& rt, DesignState& st) {
  if (rt.cb.DesignExitOption == kExitDesignAbandoned) {
    DesignAbandoned(rt, st);
    return;
  }
  DesignNote(rt, "THE FORM IS NOT STORED: FORMS ARE NOT PART OF THIS INSTALLATION YET");
}

}  // namespace orbit
