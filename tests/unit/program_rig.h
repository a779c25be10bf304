// The program rig: runs a program of the family (or a part of one) on a key
// script over a prepared common block, as the host runs it, and gives back
// how it ended (the program it chained, a session end, the keys running
// out), the common block, and the screen at every wait for a key.
//
//   ProgramRig rig;                       // home with drives A, B, C
//   rig.cb().AccessName = "DEMO";         // prepare the hand-over fields
//   rig.env.WriteHost("B/CUST.SCR", ...); // and the files
//   Outcome o = rig.Run("LAYSUB", "[NAME:____]<End>Y");
//   EXPECT_EQ(o.program, "DESIGN");       // what it chained
//   EXPECT_EQ(rig.cb().DesignExitOption, "1");
//   EXPECT_EQ(ProgramRig::At(o.waits.back(), 22, 2, 9), "IS CURRE");
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/program.h"
#include "tests/unit/test_support.h"

namespace orbit::testing {

// How a run ended.
struct Outcome {
  enum Kind {
    kReturned,  // the program (or part) returned
    kChain,     // it chained `program`
    kEnd,       // it ended the session with `status`
    kKeysOut,   // it waited for a key when the script was used up
  } kind = kReturned;
  std::string program;        // the program chained (upper-case), kChain only
  int status = 0;             // the session's exit status, kEnd only
  std::vector<Screen> waits;  // the screen at every wait of this run
  bool Chained(const std::string& name) const { return kind == kChain && program == name; }
};

// Runs `part` and catches the chain, the session end and the end of the
// keys. Open channels stay as the part left them (as across a chain).
Outcome CatchEnd(const std::function<void()>& part);

struct ProgramRig {
  TestEnv env;
  std::vector<Screen> waits;  // the screen at every wait since the rig was made

  // A home with the given drive folders; the common block holds the
  // start-up defaults (SetStartupDefaults) and every program is registered.
  explicit ProgramRig(const std::string& folders = "ABC");
  virtual ~ProgramRig() = default;

  CommonBlock& cb() { return env.rt.cb; }
  Runtime& rt() { return env.rt; }

  // Runs the registered program `name` as the host does (its prologue when
  // its descriptor asks for one, its line-editor filter) on the keys.
  Outcome Run(const std::string& name, std::string_view keys);
  // Runs a part of a program (a dialogue, a step) on the keys.
  Outcome RunPart(std::string_view keys, const std::function<void()>& part);

  // ---- looking at the screens ----
  const Screen& Last() const { return waits.back(); }
  // Text of a screen between two columns (PC character codes).
  static std::string At(const Screen& s, int row, int col, int len) {
    return s.RowText(row, col, col + len - 1);
  }
  // The whole screen, one line per row, for failure messages.
  static std::string Text(const Screen& s);
  // Number of waits at which `text` stood at (row, col) / anywhere.
  int WaitsShowing(int row, int col, const std::string& text) const;
  int WaitsShowing(const std::string& text) const;
  // The first wait that showed `text` anywhere, or the last wait.
  const Screen& FirstShowing(const std::string& text) const;
};

}  // namespace orbit::testing
