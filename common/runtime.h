// What a running program of the family sees: the common block, the
// console, the drives and channels, the clock and printers, and the means
// to chain the next program or end the session.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "common/common_block.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/printers.h"
#include "platform/settings.h"

namespace orbit {

// Unwinds the running program when it chains another one (the chain never
// returns) or ends the session; caught only by the program host.
struct ChainTransfer {
  std::string program;  // upper-case program name
};
struct SessionEnd {
  int status = 0;
};

// The one-character filter of the running program's line editor.
enum class EditFilter {
  kNone,       // every character is taken
  kNoSlash,    // "/" is ignored (ORBIT1)
  kNamesOnly,  // while EditState::name_only is set, only letters, digits,
               // the blank, Enter and Backspace pass (LAYFORM, LAYPROC)
};

struct Runtime {
  Runtime(Console& c, Drives& d, Files& f, Clock& k, Printers& p, Settings& s)
      : con(c), drives(d), files(f), clock(k), printers(p), settings(s) {}

  CommonBlock cb;
  Console& con;
  Drives& drives;
  Files& files;
  Clock& clock;
  Printers& printers;
  Settings& settings;
  std::string program;  // name of the running program, e.g. "ORBIT1"
  EditFilter edit_filter = EditFilter::kNone;  // set from the program's descriptor
  int command_column = 0;  // input column of the last command prompt
  std::string exit_message;  // told to the user after the session, if any

  // Chains the program named by a file name such as "A:DESIGN" or
  // "A:ORBIT\DESIGN". On success it does not return. It fails, returning
  // the error number, when the program cannot be reached: its drive is not
  // ready (71), the name is bad (64) or no such program exists (53).
  int Chain(std::string_view file_name);
  // Exits to the operating system.
  [[noreturn]] void EndSession(int status = 0);
  // Sends a print job to a printer device ("LPT1:"...), made for the
  // printer of PrinterType with pages of LinesPerPage lines (Printers::Print).
  int Print(std::string_view device, std::string_view text);
};

// Keeps a copy of the common block and puts it back when it goes: for a
// routine that loads other definitions and files into it on the way and
// leaves it as it was.
class KeepCommonBlock {
 public:
  explicit KeepCommonBlock(Runtime& rt) : rt_(rt), saved_(rt.cb) {}
  ~KeepCommonBlock() { rt_.cb = std::move(saved_); }
  KeepCommonBlock(const KeepCommonBlock&) = delete;
  KeepCommonBlock& operator=(const KeepCommonBlock&) = delete;

 private:
  Runtime& rt_;
  CommonBlock saved_;
};

// Registers every program of the family (app/family; see common/program.h).
void RegisterAllPrograms();

// Runs programs from `first` on, following chains, until the session ends
// or (headless) the keys run out. Returns the exit status.
int RunFamily(Runtime& rt, const std::string& first);

}  // namespace orbit
