/*
 * Wraps CLI11 so that commands declare options in chained calls and report bad arguments in one
 * form. The declarations bind caller variables and record what each value option needs; Parse
 * fills the variables, turns CLI11's exceptions into exit statuses, and judges the words left
 * over. HelpFormat replaces the library's help layout. For programs with several commands,
 * RunCommandOf looks up the first word in a table and passes the remaining words to that row's
 * entry.
 */
#include "tools/command_line.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <map>
#include <sstream>

namespace orbit {

namespace {

constexpr size_t kHelpWidth = 79;  // the lines of --help, at most

// --help as this family writes it: the usage line first, then the
// description, the operands and options CLI11 lists (each description
// wrapped beside its name), and the footer.
class HelpFormat : public CLI::Formatter {
 public:
  // A description starts at column 24 unless the name is too long, and CLI11's heading for
  // positionals is renamed.
  explicit HelpFormat(std::string usage) : usage_(std::move(usage)) {
    column_width(24);
    label("Positionals", "Operands");
  }
  // Builds one entry by collecting finished lines in out and the current one in line. Splitting
  // the description into words also collapses its own line breaks and repeated blanks.
  std::string make_option(const CLI::Option* opt, bool positional) const override {
    const size_t col = get_column_width();
    // Operands by what they are ("SCREEN CSV"), options by name and value.
    std::string line = "  " + (positional ? opt->get_type_name()
                                          : make_option_name(opt, false) + make_option_opts(opt));
    std::string out;
    // Fills line with blanks up to the description column. A name part of 23 characters still
    // leaves one blank; from 24 on it gets a line of its own and the description starts below.
    auto indent = [&] {
      if (line.size() + 1 > col) {
        out += line + "\n";
        line.clear();
      }
      line.resize(col, ' ');
    };
    indent();
    std::istringstream words(make_option_desc(opt));
    bool first = true;
    for (std::string w; words >> w;) {
      // The 1 is the blank between words, so 70 characters plus a word of 8 just fit in 79. The
      // first word on a line is never wrapped, so an overlong word stands alone instead of
      // wrapping without end.
      if (!first && line.size() + 1 + w.size() > kHelpWidth) {
        out += line + "\n";
        line.clear();
        indent();
        first = true;
      }
      line += (first ? "" : " ") + w;
      first = false;
    }
    return out + line + "\n";
  }
  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode mode) const override {
    std::stringstream out;
    out << usage_ << "\n";
    if (!app->get_description().empty()) out << "\n" << app->get_description() << "\n";
    // A group of hidden options adds only a blank line: one is kept.
    std::string body = make_positionals(app) + make_groups(app, mode);
    while (body.size() >= 2 && body.compare(body.size() - 2, 2, "\n\n") == 0) body.pop_back();
    out << body;
    if (!app->get_footer().empty()) out << "\n" << app->get_footer() << "\n";
    return out.str();
  }

 private:
  std::string usage_;
};

}  // namespace

// Keeps CLI11 out of the header. The member order matters: app is constructed from name, so name
// must be declared before it.
struct CommandLine::Impl {
  std::string name;
  std::string usage;
  CLI::App app;
  std::map<std::string, std::string> needs;  // value options: what each needs
  bool operands = false;

  Impl(std::string n, std::string u, std::string description, std::string footer)
      : name(std::move(n)), usage(std::move(u)), app(std::move(description), name) {
    app.formatter(std::make_shared<HelpFormat>(usage));
    app.footer(std::move(footer));
    app.set_help_flag("-h,--help", "show this text");
    // Unmatched words are kept for remaining() instead of raising an error, which lets Parse word
    // the message itself.
    app.allow_extras();
  }
};

CommandLine::CommandLine(std::string name, std::string usage, std::string description,
                         std::string footer)
    : impl_(std::make_unique<Impl>(std::move(name), std::move(usage), std::move(description),
                                   std::move(footer))) {}

CommandLine::~CommandLine() = default;

// CLI11 keeps a reference to into, so the variable must outlive the call to Parse. When the option
// is repeated, the last value wins, while Count still tells how often it was given.
CommandLine& CommandLine::Value(const std::string& name, std::string& into,
                                const std::string& type, const std::string& needs,
                                const std::string& help) {
  impl_->app.add_option(name, into, help)
      ->type_name(type)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  impl_->needs[name] = needs;
  return *this;
}

CommandLine& CommandLine::Values(const std::string& name, std::vector<std::string>& into,
                                 const std::string& type, const std::string& needs,
                                 const std::string& help) {
  // Without this limit a vector option would go on taking the words after its value; now "--name a
  // b" leaves b as an operand.
  impl_->app.add_option(name, into, help)->type_name(type)->allow_extra_args(false);
  impl_->needs[name] = needs;
  return *this;
}

CommandLine& CommandLine::Flag(const std::string& name, bool& into, const std::string& help) {
  impl_->app.add_flag(name, into, help);
  return *this;
}

CommandLine& CommandLine::Hidden(const std::string& name, std::vector<std::string>& into) {
  // The empty group is what keeps the option out of the help text.
  impl_->app.add_option(name, into)->allow_extra_args(false)->group("");
  impl_->needs[name] = "a value";
  return *this;
}

CommandLine& CommandLine::Operands(std::vector<std::string>& into, const std::string& type,
                                   const std::string& help) {
  // A name without dashes makes this a positional in CLI11. The flag below changes how Parse
  // judges leftover words.
  impl_->app.add_option("operands", into, help)->type_name(type);
  impl_->operands = true;
  return *this;
}

bool CommandLine::Given(const std::string& name) const { return Count(name) > 0; }

int CommandLine::Count(const std::string& name) const {
  // A name that was never declared counts as zero instead of throwing.
  const CLI::Option* option = impl_->app.get_option_no_throw(name);
  return option ? static_cast<int>(option->count()) : 0;
}

std::optional<int> CommandLine::Parse(const std::vector<std::string>& args) {
  // CLI11's vector overload of parse expects the arguments in reverse order.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  // The help request and the mismatch are both kinds of ParseError, so their handlers must stand
  // before the general one.
  try {
    impl_->app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    std::cout << Help();
    return 0;
  } catch (const CLI::ArgumentMismatch& e) {
    // An option at the end of the line without its value.
    if (!args.empty()) {
      // If the last word is exactly a declared value option, its own wording is used, as in
      // "--where needs a query". Any other mismatch keeps CLI11's text.
      const auto it = impl_->needs.find(args.back());
      if (it != impl_->needs.end()) return Usage(it->first + " needs " + it->second);
    }
    return Usage(e.what());
  } catch (const CLI::ParseError& e) {
    return Usage(e.what());
  }
  for (const std::string& extra : impl_->app.remaining()) {
    // Without operands, every leftover is an unknown argument, even one that looks like an option.
    // With them, only words starting with "-" are refused, and a lone "-" passes.
    if (!impl_->operands) return Usage("unknown argument '" + extra + "'");
    if (extra.size() > 1 && extra[0] == '-') return Usage("unknown option " + extra);
  }
  return std::nullopt;
}

int CommandLine::Usage(const std::string& why) const {
  std::cerr << impl_->name << ": " << why << "\n" << impl_->usage << "\n";
  return 2;
}

std::string CommandLine::Help() const { return impl_->app.help(); }

// The match is exact, without abbreviations. The result points into commands, so it is valid only
// while that vector is unchanged.
const ToolCommand* FindCommand(const std::vector<ToolCommand>& commands, const std::string& word) {
  for (const ToolCommand& c : commands)
    if (word == c.word) return &c;
  return nullptr;
}

std::string CommandList(const std::vector<ToolCommand>& commands, const std::string& program) {
  std::string out = "Commands ('" + program + " COMMAND --help' tells more):\n";
  for (const ToolCommand& c : commands) {
    std::string line = "  " + std::string(c.word);
    // Summaries line up at column 14, and a longer word still gets two blanks after it: "  file"
    // grows from 6 to 14, while a line of 15 becomes 17.
    line.resize(std::max<size_t>(line.size() + 2, 14), ' ');
    out += line + c.summary + "\n";
  }
  return out;
}

int RunCommandOf(const CommandLine& program, const std::vector<ToolCommand>& commands,
                 const std::vector<std::string>& args, const std::string& missing) {
  if (args.empty()) return program.Usage(missing);
  // Only the first word is tested, so "--help" after a command name reaches that command's own
  // entry.
  if (args[0] == "--help" || args[0] == "-h") {
    std::cout << program.Help();
    return 0;
  }
  const ToolCommand* command = FindCommand(commands, args[0]);
  if (!command) return program.Usage("unknown command " + args[0]);
  return command->run(std::vector<std::string>(args.begin() + 1, args.end()));
}

// Hands code back so that a caller can fail in a single return statement; a null error drops the
// reason but not the status.
int ToolFailure(std::string* error, const std::string& why, int code) {
  if (error) *error = why;
  return code;
}

}  // namespace orbit
