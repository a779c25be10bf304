// The command lines of orbit and of its tools, read through CLI11: each
// command declares its options and operands once, its --help is made from
// them, and bad arguments are told one way ("orbit file update: --where
// needs a query" and the usage line on standard error, exit status 2).
//
// A command is one CommandLine, made with its name as typed ("orbit file
// update"), its usage line and the text its --help shows. Value, Values
// and Flag declare the options, Operands the words that are not options;
// Parse reads the arguments, and the command then checks what CLI11
// cannot (how many operands, what a value may be) and says so with
// Usage. A program of several commands (orbit, orbit file) keeps a table
// of them (ToolCommand) and runs the one its first word names with the
// words after it: a new command is one row of the table and one entry
// that builds its CommandLine.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orbit {

class CommandLine {
 public:
  // `usage` may hold several lines; `description` is the text --help shows
  // after the usage and before the options, `footer` the text after them.
  CommandLine(std::string name, std::string usage, std::string description,
              std::string footer = {});
  ~CommandLine();
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  // An option with one value ("--where QUERY" or "--where=QUERY"; the value
  // may be empty). `type` names the value in --help, `needs` ends the
  // message when the value is missing ("--where needs a query").
  CommandLine& Value(const std::string& name, std::string& into, const std::string& type,
                     const std::string& needs, const std::string& help);
  // An option that may be given again, each time with one value.
  CommandLine& Values(const std::string& name, std::vector<std::string>& into,
                      const std::string& type, const std::string& needs,
                      const std::string& help);
  // An option without a value; a hidden one is accepted but left out of
  // --help (an option the command refuses with a message of its own).
  CommandLine& Flag(const std::string& name, bool& into, const std::string& help);
  CommandLine& Hidden(const std::string& name, std::vector<std::string>& into);
  // The words that are not options, in order; how many the command takes
  // is its own check. A command without operands calls every other word
  // an unknown argument.
  CommandLine& Operands(std::vector<std::string>& into, const std::string& type,
                        const std::string& help);

  // Whether the option was given at all (--where "" is given), and how
  // many times (a value option keeps the last value given).
  bool Given(const std::string& name) const;
  int Count(const std::string& name) const;

  // Reads `args`, the words after the command's name. Returns the exit
  // status when the command is not to run: 0 after --help (printed on
  // standard output), 2 after bad arguments (an option without its value,
  // an unknown option; told on standard error). nullopt: run the command.
  std::optional<int> Parse(const std::vector<std::string>& args);

  // Tells bad arguments that the command found: "NAME: why" and the usage
  // line on standard error. Returns 2.
  int Usage(const std::string& why) const;

  // The text --help shows.
  std::string Help() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A command of a program of several commands: the word that names it, a
// line for the program's --help, and its entry, which gets the words after
// the command's name and returns the exit status.
struct ToolCommand {
  const char* word;
  const char* summary;
  int (*run)(const std::vector<std::string>& args);
};

// The row of `commands` that `word` names; nullptr when none.
const ToolCommand* FindCommand(const std::vector<ToolCommand>& commands, const std::string& word);

// The commands as the program's --help lists them, one line each.
std::string CommandList(const std::vector<ToolCommand>& commands, const std::string& program);

// Runs the row of `commands` that args[0] names with the words after it
// and returns its exit status; "--help" (or "-h") there prints the help
// of `program`, the CommandLine of the program of several commands. No
// word (`missing` is then the reason) or a word that no row has is told
// through program.Usage.
int RunCommandOf(const CommandLine& program, const std::vector<ToolCommand>& commands,
                 const std::vector<std::string>& args, const std::string& missing);

// The one failure of the tools' library entries: `why` into *error (when
// given), `code` (1 refused or failed, 2 bad arguments) back.
int ToolFailure(std::string* error, const std::string& why, int code = 1);

}  // namespace orbit
