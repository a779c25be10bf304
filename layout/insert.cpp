// Field insertion: the text typed between "[" and "]" at the cursor, with
// its insert sub-mode, becomes entries of the definition.
#include <algorithm>

#include "common/dialogues.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "layout/items.h"
#include "layout/laysub.h"
#include "platform/files.h"

namespace orbit {

// Reads the text of new entries key by key at the cursor and turns it into table entries.
// InsertFieldMode edits the text in a local buffer until "]". With a look-up list loaded, a text
// starting with "#" goes to InsertLookedUpField; other text is checked, the entries it would cover
// are removed, and ParseFieldText stores its items. The removal has to come before the parse,
// because new entries are numbered from Entries() + 1. Typed text is dropped when a check fails or
// when F1, F2, F3 or End is pressed.
Resume Laysub::InsertFieldMode() {
  const int limit = std::min<int>(cb_.MaxFields, kMaxFieldsCapacity);
  if (Entries() >= limit) return Resume::kLastRow;
  const int s = st_.col, r = st_.row, width = cb_.ScreenWidth;
  cb_.FieldTable(Entries() + 1, kRow) = static_cast<int16_t>(DesignRow(r));
  con_.Color(7, 0);
  ClearMessageArea(rt_);
  ModeColours();
  PrintAt(rt_, cb_.MessageRow, cb_.DesignLeftColumn,
          std::string("FIELD INSERTION MODE ([..:__])      Example: NAME:_________]") +
              (LookupLoaded() ? "  or  [#2]" : ""));
  con_.Color(7, 0);
  PrintAt(rt_, cb_.MessageRow + 1, cb_.DesignLeftColumn,
          "FIELD TITLE BEGINS WITH AN ALPHA CHARACTER, A DASH (-), OR A PERIOD (.)");

  // buffer[k] is the character at column s + k; `end` is the column after
  // the last character typed so far.
  std::string buffer(static_cast<size_t>(width - s + 1), ' ');
  int cur = s, end = s;
  auto at = [&](int column) -> char& { return buffer[static_cast<size_t>(column - s)]; };
  // Prints one column past the text where the line has room, so the blank that a deletion shifts
  // in wipes the old last character from the screen.
  auto rewrite = [&](int upto) {
    con_.Color(7, 0);
    PrintAt(rt_, r, s, buffer.substr(0, static_cast<size_t>(std::min(upto, width) - s + 1)));
  };
  for (;;) {
    con_.Locate(r, cur);
    con_.ShowCursor(0, cb_.CursorStopLine);
    const Key k = con_.WaitKey();
    con_.HideCursor();
    if (!k.extended) {
      if (k.code == ']') break;
      if (k.code == chr::kBackspace) {
        // Backspace moves the cursor without erasing. As the text is cut at the cursor, characters
        // to its right are lost unless the cursor passes over them again.
        cur = std::max(s, cur - 1);
        continue;
      }
      if (k.code < ' ' || k.code > 'z') continue;
      const char c = UpperCased(cb_, std::string(1, static_cast<char>(k.code)))[0];
      at(cur) = c;
      con_.Color(7, 0);
      con_.Locate(r, cur);
      con_.PrintChar(static_cast<uint8_t>(c));
      end = std::max(end, cur + 1);
      if (cur < width) ++cur;
      continue;
    }
    if (k.IsExt(scan::kRight)) {
      cur = std::min(width, cur + 1);
    } else if (k.IsExt(scan::kLeft)) {
      cur = std::max(s, cur - 1);
    } else if (k.IsExt(scan::kDel)) {
      buffer.erase(static_cast<size_t>(cur - s), 1);
      buffer.push_back(' ');
      rewrite(end);
      if (cur < end) end = std::max(s, end - 1);
    } else if (k.IsExt(scan::kIns)) {
      con_.ShowCursor(0, (cb_.CursorStopLine + 1) / 2);
      for (;;) {
        con_.Locate(r, cur);
        con_.ShowCursor(0, (cb_.CursorStopLine + 1) / 2);
        const Key in = con_.WaitKey();
        // The key that ends the insert sub-mode is used up by doing so; at or past the end of the
        // text that holds for an ordinary character too.
        if (in.extended || in.IsChar(chr::kBackspace) || cur >= end) break;
        if (in.code < ' ' || in.code > cb_.MaxInputCharCode) continue;
        // Inserting and then dropping the last character keeps the buffer at its fixed length,
        // which the column arithmetic relies on.
        buffer.insert(static_cast<size_t>(cur - s), 1, static_cast<char>(in.code));
        buffer.pop_back();
        end = std::min(width + 1, end + 1);
        rewrite(end);
        if (cur < width) ++cur;
      }
      con_.HideCursor();
    } else if (k.IsExt(scan::kF1) || k.IsExt(scan::kF2)) {
      return Resume::kLastRow;
    } else if (k.IsExt(scan::kF3)) {
      Abandon();
      return Resume::kLastRow;
    } else if (k.IsExt(scan::kF4)) {
      con_.Beep();
    } else if (k.IsExt(scan::kEnd)) {
      Finish();
      return Resume::kLastRow;
    }
  }

  // Cut at the cursor, not at `end`: with s = 10 and the cursor at 15, columns 10 to 14 are taken.
  std::string text = buffer.substr(0, static_cast<size_t>(cur - s));
  if (LookupLoaded() && !text.empty() && text[0] == '#') return InsertLookedUpField(text, s);
  // An underscore is what marks an entry area, so text without one may still be added while
  // records exist.
  if (cb_.KeepRecordLength == 0 && cb_.DataPresent == 1 && text.find('_') != std::string::npos) {
    FieldsAtRiskMessage(r);
    return Resume::kLastRow;
  }
  text = StoredItemText(text);
  if (text.find_first_not_of(' ') == std::string::npos) {
    LineErrorMessage(r);
    return Resume::kLastRow;
  }
  if (!RemoveOverlapping(DesignRow(r), s, cur - 1, false)) return Resume::kLastRow;
  ParseFieldText(text, s);
  if (Entries() >= limit) Finish();
  return Resume::kLastRow;
}

void Laysub::ParseFieldText(const std::string& text, int s) {
  const TypedText typed = ReadItemText(text);
  const int limit = std::min<int>(cb_.MaxFields, kMaxFieldsCapacity);
  const int16_t row = static_cast<int16_t>(DesignRow(st_.row));
  for (const TypedItem& item : typed.items) {
    const int i = Entries() + 1;
    // Checked per item, since one text can hold several; the items stored before the limit was met
    // stay.
    if (i > limit) {
      ShowMessage(rt_, 70, "MAXIMUM FIELDS (" + NumberText(cb_.MaxFields) + " ) EXCEEDED", Here());
      return;
    }
    for (int k = Form() ? kRecordOffset : kAccessMode; k <= kReserved17; ++k) cb_.FieldTable(i, k) = 0;
    cb_.FieldTable(i, kRow) = row;
    // Positions count from 1: with s = 10 and WindowColumnOffset 81, position 6 is screen column
    // 15 and design column 95.
    cb_.FieldTable(i, kColumn) = static_cast<int16_t>(DesignCol(s + item.position - 1));
    cb_.FieldTable(i, kDataLength) = static_cast<int16_t>(item.length);
    cb_.FieldTable(i, kTitleLength) = static_cast<int16_t>(item.title.size());
    cb_.FieldTitle(i) = item.title;
    cb_.FieldEditSpec(i).clear();
    cb_.FieldRule(i).clear();
    cb_.FieldReserve(i).clear();
    NewEntryMade(i);
    ShowEntry(i);
  }
  // The items read before the error are already entries at this point; only the rest of the text
  // is given up.
  if (typed.title_error) {
    MessageAt("73-EITHER COLON (:) IS MISSING, OR FIELD STARTS WITH INVALID CHARACTER  ",
              cb_.MessageRow + 1, cb_.DesignLeftColumn);
    LineErrorMessage(st_.row);
  }
}

}  // namespace orbit
