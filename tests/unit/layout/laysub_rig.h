// LAYSUB on the headless console with a prepared common block, for the
// scenario tests of the layout editor.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definition/definition.h"
#include "layout/laysub.h"
#include "tests/unit/program_rig.h"

namespace orbit::layouttest {

struct Keyword {
  int row;
  const char* symbol;
  const char* name;
};
// The keyword rows the editor offers, as the shipped list has them.
inline const std::vector<Keyword> kEditorKeywords = {
    {1, "B", "BEGIN_AGAIN"}, {2, "X", "CANCEL"},     {3, "R", "ROW_ORDER"},
    {4, "U", "USER_DEFINED"}, {5, "C", "COLUMN_ORDER"}, {6, "K", "KEEP_ORDER"},
    {72, "D", "DONE"},        {78, "E", "END"},
};

// Keys that move the cursor n rows up (negative: down) or columns right.
inline std::string Ups(int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += "<Up>";
  return s;
}
inline std::string Rights(int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += "<Right>";
  return s;
}
// From the start (row 20, column 2) to (row, col) of a screen.
inline std::string To(int row, int col) { return Ups(20 - row) + Rights(col - 2); }

// The program rig with the hand-over DESIGN gives a new screen.
struct LaysubRig : testing::ProgramRig {
  std::string chained;  // the program chained, "" when the keys ran out

  LaysubRig() {
    CommonBlock& c = cb();
    c.ChainCode = 0;
    c.DesignKind = 1;
    c.DesignLeftColumn = c.LeftMargin;
    c.WindowRowOffset = 1;
    c.WindowColumnOffset = 1;
    c.DesignPages = 1;
    c.ExperienceLevel = 3;
    c.HelpFieldCount = -1;
    c.FieldTotal = 0;
    c.ScreenFileName = "C:CUST.SCR";
    c.ControlFileName = "C:CUST.CTL";
    c.IndexFileName = "C:CUST.IND";
    c.ProgramDrive = "A:";
    // The LINES frame of the default installation.
    c.FrameMode = 0;
    c.FrameHorizontal = "\xCD";
    c.FrameVertical = "\xBA";
    c.FrameTopLeft = "\xC9";
    c.FrameTopRight = "\xBB";
    c.FrameBottomLeft = "\xC8";
    c.FrameBottomRight = "\xBC";
    c.AdminDrive = "B:";
    for (const Keyword& k : kEditorKeywords) {
      c.KeywordTable(k.row, 1) = k.symbol;
      std::string name = k.name;
      name.resize(15, ' ');
      c.KeywordTable(k.row, 2) = name;
      c.KeywordTable(k.row, 3) = "Y";
    }
  }

  // An entry of the definition handed to the editor.
  void Put(int i, int row, int col, int len, const std::string& title, int keypos = 0) {
    for (int k = 1; k <= 17; ++k) cb().FieldTable(i, k) = 0;
    cb().FieldTable(i, kRow) = static_cast<int16_t>(row);
    cb().FieldTable(i, kColumn) = static_cast<int16_t>(col);
    cb().FieldTable(i, kDataLength) = static_cast<int16_t>(len);
    cb().FieldTable(i, kTitleLength) = static_cast<int16_t>(title.size());
    cb().FieldTable(i, kKeyPosition) = static_cast<int16_t>(keypos);
    cb().FieldTitle(i) = title;
    cb().FieldEditSpec(i).clear();
    cb().FieldRule(i).clear();
    cb().FieldReserve(i).clear();
    if (i > cb().FieldTotal) cb().FieldTotal = static_cast<int16_t>(i);
  }

  // Runs LAYSUB on the keys until it chains or the keys run out; returns
  // the program chained.
  std::string Run(std::string_view keys) {
    const testing::Outcome o = ProgramRig::Run("LAYSUB", keys);
    chained = o.kind == testing::Outcome::kChain ? o.program : "";
    return chained;
  }

  std::string Text(int row, int col, int len) const { return At(Last(), row, col, len); }
  // The text at (row, col) at every wait, in order.
  std::vector<std::string> AtWaits(int row, int col, int len) const {
    std::vector<std::string> out;
    for (const Screen& s : waits) out.push_back(s.RowText(row, col, col + len - 1));
    return out;
  }
  // True when some wait showed `text` at (row, col).
  bool Shown(int row, int col, const std::string& text) const {
    return WaitsShowing(row, col, text) > 0;
  }
};

}  // namespace orbit::layouttest
