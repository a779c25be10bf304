// The look-up command: the application's files listed a page at a time,
// the entries of the chosen screen in a box at the right of the design
// area, and "[#n]" in field insertion to copy entry n to the cursor.
#include <algorithm>

#include "common/chain_codes.h"
#include "common/dialogues.h"
#include "common/editline.h"
#include "common/help.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "layout/derived.h"
#include "layout/laysub.h"
#include "platform/files.h"

namespace orbit {

namespace {

// Lets the user pick a file of the application and copy entries of its screen into the design.
// LookupCommand pages through the files with ShowLookupPage, reads the chosen screen into
// st_.lookup_entries and repaints. From then on LookupKey pages or hides the box that
// ShowLookupBox draws, and InsertLookedUpField copies one entry to the cursor. These steps share
// the loaded list, the first entry shown and the state of the box, all in st_. Hiding the box
// keeps the list, so entries can still be inserted by number.
constexpr int kListChannel = 2;
constexpr int kPageSize = 10;
constexpr int kBoxEntries = 5;
// The inside width is the four characters of "nn. " plus a title of ten.
constexpr int kBoxTop = 10, kBoxLeft = 65, kBoxInside = 14;


std::string TwoDigits(int n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? " " + s : s;
}

}  // namespace

// Shows the page of files from `start`; returns the row of " E. END".
int Laysub::ShowLookupPage(int start) {
  // With 13 files and start = 11, files 11 to 13 stand on rows 5 to 7 and " E. END" on row 8,
  // which is returned so that the prompt can be placed below it.
  ClearScreenWithFrame(rt_, ctx_);
  con_.Color(9, 0);
  PrintAt(rt_, 3, 25, "LIST OF FILES IN THIS APPLICATION");
  con_.Color(7, 0);
  int row = 5;
  const int col = cb_.LeftMargin + 23;
  for (int k = start; k < start + kPageSize && k <= cb_.AppFileCount; ++k, ++row) {
    const std::string& name = cb_.AppFileNames(k);
    // The first two characters of the name are left out of the display only; LookupCommand reads
    // the file by the whole name.
    std::string line = TwoDigits(k) + ". " + WithoutTrailingBlanks(name.size() > 2 ? name.substr(2) : "");
    if (!Form()) line += "  by  " + cb_.AppFileNotes(k);
    PrintAt(rt_, row, col, line);
  }
  PrintAt(rt_, row, col, " E. END");
  PrintAt(rt_, cb_.MessageRow, cb_.LeftMargin + 1, "USE PgUp/PgDn KEYS TO SCROLL");
  return row;
}

void Laysub::LookupCommand() {
  if (cb_.AppFileCount <= 0) {
    ShowMessage(rt_, 86, "NOTHING TO LOOK UP, USING CURRENT ACCESS NAME");
    return;
  }
  const int count = std::min<int>(cb_.AppFileCount, kAppFileCapacity);
  int start = 1;
  // The old list is given up here, so leaving without a choice ends with no list loaded. The
  // return above, for an application without files, leaves the old list in place.
  st_.lookup = LaysubState::Lookup::kNone;
  st_.lookup_entries.clear();
  int end_row = ShowLookupPage(start);
  for (;;) {
    const int prompt_row = end_row + 2;
    con_.Color(15, 0);
    PrintAt(rt_, prompt_row, cb_.LeftMargin + 3, "ENTER YOUR CHOICE =>__");
    // The field lies over the underscores of the prompt, whose text before them is 20 characters
    // long, and takes a second digit only when there are more than nine files.
    EditState es = EditState::Field(prompt_row, cb_.LeftMargin + 23, count > 9 ? 2 : 1);
    con_.Locate(es.row, es.col);
    // The answer is read as the help prompt reads its lines.
    const int code = EditLine(rt_, Context::kPrompt, es);
    con_.Color(7, 0);
    if (code == kExitF4 && HelpAvailable(cb_)) {
      ShowHelp(rt_, "1.02.4");
      end_row = ShowLookupPage(start);
      continue;
    }
    if (code == kExitF1 || code == kExitF2) break;
    if (code == kExitF3) {
      Abandon();
      break;
    }
    if (code == kExitPgUp || code == kExitPgDn) {
      // Paging wraps round. With 23 files PgUp goes from 1 to 14, then 4, then 1; PgDn goes from 1
      // to 11, then 21, then 1.
      if (code == kExitPgUp) start = start == 1 ? std::max(1, count - 9) : std::max(1, start - kPageSize);
      else start = start + kPageSize > count ? 1 : start + kPageSize;
      end_row = ShowLookupPage(start);
      continue;
    }
    const std::string answer = TrimField(es.text);
    if (answer.find('E') != std::string::npos) break;
    if (answer.empty() || answer.find_first_not_of("0123456789 ") != std::string::npos) continue;
    const int n = static_cast<int>(NumericValue(answer));
    // Each listed number is accepted, whether or not its file is on the page shown.
    if (n < 1 || n > count) continue;
    const std::string name = WithoutTrailingBlanks(cb_.AppFileNames(n));
    if (name.empty()) continue;
    std::vector<ScreenFileEntry> entries;
    ReadScreenFileEntries(rt_, name + ".SCR", kListChannel, std::min<int>(cb_.MaxFields, kMaxFieldsCapacity),
                      &entries);
    // An empty result stands for a failed read as well as for a file without entries; the prompt
    // is then given again.
    if (entries.empty()) {
      ShowMessage(rt_, 87, name + " IS NOT FOUND OR INCORRECT");
      continue;
    }
    st_.lookup_entries = std::move(entries);
    st_.lookup = LaysubState::Lookup::kShown;
    st_.lookup_first = 1;
    Paint();
    return;
  }
  st_.lookup_first = 1;
  Paint();
}

void Laysub::ShowLookupBox() {
  const int count = static_cast<int>(st_.lookup_entries.size());
  con_.HideCursor();
  if (IsMonochrome(cb_)) con_.Color(0, 7);
  else con_.Color(15, 2);
  con_.Locate(kBoxTop, kBoxLeft);
  con_.PrintChar(FirstCharOf(cb_.FrameTopLeft));
  con_.PrintRepeat(FirstCharOf(cb_.FrameHorizontal), kBoxInside);
  for (int k = 0; k < kBoxEntries; ++k) {
    const int n = st_.lookup_first + k;
    con_.Locate(kBoxTop + 1 + k, kBoxLeft);
    con_.PrintChar(FirstCharOf(cb_.FrameVertical));
    if (n <= count) {
      // Cut or padded to exactly ten characters, so a shorter title overwrites the longer one
      // shown before it.
      std::string title = st_.lookup_entries[static_cast<size_t>(n - 1)].Title().substr(0, 10);
      title.resize(10, ' ');
      con_.Print(TwoDigits(n) + ". " + title);
    } else {
      con_.PrintRepeat(' ', kBoxInside);
    }
  }
  con_.Locate(kBoxTop + 1 + kBoxEntries, kBoxLeft);
  con_.PrintChar(FirstCharOf(cb_.FrameBottomLeft));
  con_.PrintRepeat(FirstCharOf(cb_.FrameHorizontal), kBoxInside);
  con_.Color(7, 0);
}

// PgUp, PgDn and F5 while a list is loaded; true when the design was
// repainted (the mode lines are to be shown again).
bool Laysub::LookupKey(const Key& k) {
  const int count = static_cast<int>(st_.lookup_entries.size());
  if (k.IsExt(scan::kF5)) {
    // Hidden still counts as loaded: "[#n]" goes on working, and the next PgUp or PgDn brings the
    // box back.
    st_.lookup = LaysubState::Lookup::kHidden;
    Paint();
    return true;
  }
  int& first = st_.lookup_first;
  // Wraps like the file list: with 12 entries PgUp goes from 1 to 8, PgDn from 1 to 6, 11 and back
  // to 1. Every key other than F5 and PgUp pages forward, so the caller must pass on only the keys
  // meant for the list.
  if (k.IsExt(scan::kPgUp)) first = first == 1 ? std::max(1, count - 4) : std::max(1, first - kBoxEntries);
  else first = first + kBoxEntries > count ? 1 : first + kBoxEntries;
  st_.lookup = LaysubState::Lookup::kShown;
  ShowLookupBox();
  st_.row = LastRow();
  st_.col = cb_.DesignLeftColumn;
  return false;
}

Resume Laysub::InsertLookedUpField(const std::string& text, int s) {
  const int r = st_.row;
  const std::string number = TrimField(text.substr(1));
  const int count = static_cast<int>(st_.lookup_entries.size());
  // Text that is not a number becomes 0 and is refused by the range check together with numbers
  // beyond the list.
  const int n = !number.empty() && number.find_first_not_of("0123456789 ") == std::string::npos
                    ? static_cast<int>(NumericValue(number))
                    : 0;
  if (n < 1 || n > count) {
    LineErrorMessage(r);
    return Resume::kLastRow;
  }
  // A copy, because the changes below must not reach the list, from which the same entry may be
  // inserted again.
  ScreenFileEntry copy = st_.lookup_entries[static_cast<size_t>(n - 1)];
  if (cb_.KeepRecordLength == 0 && cb_.DataPresent == 1 && copy.DataLength() > 0) {
    FieldsAtRiskMessage(r);
    return Resume::kLastRow;
  }
  // Last column of the copy: s = 10, a title of 5 and 8 data characters give 22. On a screen 80
  // wide, 78 is the last column accepted.
  const int end = s + copy.DataLength() + static_cast<int>(copy.Title().size()) - 1;
  if (end >= cb_.ScreenWidth - 1) {
    LineErrorMessage(r, true);
    return Resume::kLastRow;
  }
  if (!RemoveOverlapping(DesignRow(r), s, end, false)) return Resume::kLastRow;
  // Taken after the removal, which can change the number of entries.
  const int i = Entries() + 1;
  copy.SetAttribute(kRow, static_cast<int16_t>(DesignRow(r)));
  copy.SetAttribute(kColumn, static_cast<int16_t>(cb_.WindowColumnOffset + s - 1));
  copy.SetAttribute(kRecordOffset, 0);
  copy.SetAttribute(kKeyPosition, 0);
  std::string& spec = copy.text[1];
  std::string& rule = copy.text[2];
  copy.text[3].clear();
  // A computation refers to entries by number, and those numbers belong to the other screen, so it
  // is not carried over. Other rules are kept on a screen.
  if (ComputationStart(rule) != 0) rule.clear();
  // A form keeps only the title, place and lengths of the entry.
  if (Form()) {
    spec.clear();
    rule.clear();
    for (int k = kRecordOffset; k <= kReserved17; ++k) copy.SetAttribute(k, 0);
  }
  PutEntryInTables(cb_, i, copy);
  NewEntryMade(i);
  ShowEntry(i);
  if (Entries() >= std::min<int>(cb_.MaxFields, kMaxFieldsCapacity)) Finish();
  return Resume::kLastRow;
}

}  // namespace orbit
