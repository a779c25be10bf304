/*
 * Keeps the table of programs and moves control between them. Control leaves a program by an
 * exception: a successful Runtime::Chain throws ChainTransfer, and RunFamily catches it, looks up
 * the next name and runs it with the same Runtime, so the common block carries over. In the chain
 * helpers, code after a Chain call is therefore reached only on failure, and leads to a key wait
 * and another try, a second target or EndSession.
 */
#include "common/program.h"

#include <map>

#include "common/chain_codes.h"
#include "common/screen_prims.h"
#include "platform/console.h"
#include "platform/errors.h"

namespace orbit {
namespace {

std::map<std::string, ProgramDescriptor>& Registry() {
  static std::map<std::string, ProgramDescriptor> registry;
  return registry;
}

}  // namespace

void RegisterProgram(ProgramDescriptor program) {
  auto& registry = Registry();
  auto it = registry.find(program.name);
  if (it != registry.end() && program.stand_in && !it->second.stand_in) return;
  std::string name = program.name;
  registry[name] = std::move(program);
}

const ProgramDescriptor* FindProgram(const std::string& name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : &it->second;
}

void RunProgram(Runtime& rt, const ProgramDescriptor& program) {
  rt.program = program.name;
  rt.edit_filter = program.edit_filter;
  PrologueResult pro;
  if (program.runs_prologue) {
    pro = Prologue(rt);
  } else {
    pro.chain_code = rt.cb.ChainCode;
  }
  program.entry(rt, pro);
}

void ChainOrEnd(Runtime& rt, const std::string& name) {
  const int error = rt.Chain(rt.cb.ProgramDrive + name);
  rt.exit_message = "cannot start " + name + ": " + ErrorWords(error);
  rt.EndSession(1);
}

void ChainWithCode(Runtime& rt, const std::string& name, int16_t code) {
  rt.files.CloseAll();
  rt.cb.ChainCode = code;
  ChainOrEnd(rt, name);
}

void ChainAskingForDiskette(Runtime& rt, const std::string& name, const std::string& prompt) {
  for (;;) {
    rt.files.CloseAll();
    const int error = rt.Chain(rt.cb.ProgramDrive + name);  // returns only when it failed
    if (error != kDiskNotReady) {
      rt.exit_message = "cannot start " + name + ": " + ErrorWords(error);
      rt.EndSession(1);
    }
    rt.con.Color(7, 0);
    ClearMessageArea(rt);
    rt.con.Color(15, 0);
    rt.con.Locate(rt.cb.MessageRow, rt.cb.LeftMargin);
    rt.con.Print(prompt);
    PressAnyKey(rt);
    rt.con.Color(7, 0);
  }
}

void ChainAskingForDiskette(Runtime& rt, const std::string& name) {
  ChainAskingForDiskette(rt, name, InsertDisketteText(rt.cb));
}

std::string InsertDisketteText(const CommonBlock& cb, std::string_view number) {
  // The first two characters are the drive and its colon; a directory after them is left out, so
  // "A:ORBIT\" gives "A:".
  return "INSERT DISKETTE #" + std::string(number) + " IN DRIVE " + cb.ProgramDrive.substr(0, 2);
}

void ChainBackToMain(Runtime& rt) {
  rt.files.CloseAll();
  rt.cb.ChainCode = kChainRestart;
  const int error = rt.Chain(rt.cb.ProgramDrive + "ORBIT1");
  // Reached only when the program drive failed. If the current drive fails too, the message still
  // gives the first error.
  rt.Chain("ORBIT1");
  rt.exit_message = "cannot return to ORBIT1: " + ErrorWords(error);
  rt.EndSession(1);
}

int RunFamily(Runtime& rt, const std::string& first) {
  std::string next = first;
  for (;;) {
    const ProgramDescriptor* program = FindProgram(next);
    if (!program) return 1;
    try {
      RunProgram(rt, *program);
      rt.files.CloseAll();
      return 0;
    } catch (const ChainTransfer& t) {
      // Flushed, not closed: channels the program left open stay open for the next one.
      rt.files.FlushAll();  // records cached by the program reach the files
      next = t.program;
    } catch (const SessionEnd& e) {
      rt.files.CloseAll();
      return e.status;
    } catch (const KeysExhausted&) {
      rt.files.CloseAll();
      return 0;
    }
  }
}

}  // namespace orbit
