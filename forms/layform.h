// LAYFORM, the second stage of designing a report form: every item of the
// form laid out in LAYSUB gets the data field of the base screen it
// prints (or a free text), its print size and its section; the sections
// are checked and completed, and the form goes to DESIGN for saving (under
// its own name or a new one), back to LAYSUB, or is abandoned. LAYFORM
// writes no file: the form travels in the common block (definition/
// form_file.h tells how its attributes are held).
#pragma once

#include <string>
#include <vector>

#include "common/program.h"

namespace orbit {

// LAYFORM's own state, made anew at every start.
struct LayformState {
  // The data-field list: one entry per entry of the base screen's file;
  // the titles are kept in FieldRule(1..EntryCount).
  Table1<int16_t, kMaxFieldsCapacity> EntryLength;
  int EntryCount = 0;
  int ListTop = 1;          // first entry number of the list box page
  bool ListShown = false;   // the list box is on the screen
  std::vector<std::string> Image;  // the form page as shown
  int MarkerRow = 0;        // screen place of the item-number marker (0: none)
  int MarkerCol = 0;
};

void LayformMain(Runtime& rt, const PrologueResult& pro);
void RegisterFormsPrograms();

}  // namespace orbit
