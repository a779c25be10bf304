// Programs of the family: each registers once with a descriptor, and the
// host runs them by name, following chains.
//
// A program folder has one registration function (RegisterLayoutPrograms,
// ...) that app/family calls. A name the family knows but for which no
// program is registered runs the stand-in (siblings/stand_in), whatever
// the order in which programs and stand-ins register.
#pragma once

#include <functional>
#include <string>

#include "common/prologue.h"
#include "common/runtime.h"

namespace orbit {

// Entry of a program. `pro` is the prologue's result when the host ran the
// prologue; otherwise it only holds ChainCode as found (chain_code).
using ProgramMain = std::function<void(Runtime& rt, const PrologueResult& pro)>;

struct ProgramDescriptor {
  std::string name;           // upper-case program name, as chained ("LAYSUB")
  ProgramMain entry;
  bool runs_prologue = true;  // the host runs the prologue first (all but ORBIT1, STARTUP)
  EditFilter edit_filter = EditFilter::kNone;  // the line editor's one-character filter
  bool stand_in = false;      // a stand-in: any real program of the name replaces it
};

// Registers a program. A real program replaces a stand-in of the same
// name; a stand-in never replaces a real program.
void RegisterProgram(ProgramDescriptor program);
// The program of that name, or nullptr.
const ProgramDescriptor* FindProgram(const std::string& name);

// Runs one program: sets rt.program and rt.edit_filter, runs the prologue
// when the descriptor asks for it, and calls the entry. ChainTransfer,
// SessionEnd and KeysExhausted pass through to the caller.
void RunProgram(Runtime& rt, const ProgramDescriptor& program);

// Chains the program `name` of the program drive (ProgramDrive + name) with
// the files as the caller left them. When it cannot be reached, the session
// ends with status 1 and a message naming the program and the reason.
[[noreturn]] void ChainOrEnd(Runtime& rt, const std::string& name);

// Closes every file, sets ChainCode to `code` and chains the program `name`
// as ChainOrEnd does: the hand-over of a program that keeps nothing open.
[[noreturn]] void ChainWithCode(Runtime& rt, const std::string& name, int16_t code);

// Chains the program `name` of the program drive with every file closed.
// While the drive cannot be reached (the program diskette is not in it),
// `prompt` is shown on the message row with a key wait and the chain is
// tried again; a program that is not there at all ends the session as
// ChainOrEnd does.
[[noreturn]] void ChainAskingForDiskette(Runtime& rt, const std::string& name,
                                         const std::string& prompt);
// The same with the request for the program diskette, InsertDisketteText.
[[noreturn]] void ChainAskingForDiskette(Runtime& rt, const std::string& name);

// "INSERT DISKETTE #1 IN DRIVE d:", the request for a program diskette in
// the program drive; `number` as the caller writes it (the main menu names
// the diskette of an option in the number format, "# 2 ").
std::string InsertDisketteText(const CommonBlock& cb, std::string_view number = "1");

// Back to the main program's restart path: every file closed, ChainCode -1,
// ORBIT1 of the program drive, or of the current drive when the program
// drive cannot be reached (as STARTUP reaches it); else the session ends.
[[noreturn]] void ChainBackToMain(Runtime& rt);

}  // namespace orbit
