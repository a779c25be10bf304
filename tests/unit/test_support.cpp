/*
 * Lays the common defaults first, then overrides the chain code and parameter string.
 */
#include "tests/unit/test_support.h"

#include "main/orbit1.h"

namespace orbit::testing {

void SetStartupDefaults(CommonBlock& cb) {
  SetCommonDefaults(cb);
  cb.ChainCode = 0;
  cb.ParmString = "BLACKBLUE GREENCYAN RED  MAGENBROWNWHITELINESCOLOR????10:30:00";
}

}  // namespace orbit::testing
