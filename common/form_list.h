// The list of existing forms: the forms that FORM.ADM registers for an
// application (records of its access name whose kind is two blanks), shown
// on a framed screen titled " LIST OF EXISTING NAMES ", two to a row from
// row 6 at columns 5 and 45, each as its name without drive, " - " and
// "(FORM OF " + its base screen without drive + ")". A full screen says
// "MORE FORMS FOLLOW" with the key request on the prompt row, and the list
// goes on at row 6.
// Used by LAYFORM's name dialog, DESIGN's form name and PANQRY's choice of
// a form.
#pragma once

#include <string_view>

#include "common/context.h"
#include "common/runtime.h"

namespace orbit {

// Shows the list; the last screen stays shown. A FORM.ADM that cannot be
// read shows an empty list.
void ShowExistingForms(Runtime& rt, Context ctx, std::string_view access_name);

}  // namespace orbit
