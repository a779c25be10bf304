/*
 * Turns chain requests and session ends into exceptions for the program host. Unwinding runs
 * destructors, so a KeepCommonBlock still alive puts its saved common block back, and changes made
 * since, ChainCode included, do not reach the next program.
 */
#include "common/runtime.h"

#include <cctype>

#include "common/program.h"
#include "platform/errors.h"

namespace orbit {
namespace {

// Program name of a chain target: the last path component, upper-cased,
// without an extension.
std::string ProgramName(std::string_view file_name) {
  size_t cut = file_name.find_last_of(":\\/");
  std::string_view last = cut == std::string_view::npos ? file_name : file_name.substr(cut + 1);
  size_t dot = last.find('.');
  if (dot != std::string_view::npos) last = last.substr(0, dot);
  std::string name;
  for (char c : last) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace

int Runtime::Chain(std::string_view file_name) {
  auto resolved = drives.Resolve(file_name);
  // The drive is checked before the name is looked up, so an unready drive is reported as such,
  // and callers can ask for the diskette.
  if (resolved.error) return resolved.error;
  std::string name = ProgramName(file_name);
  if (name.empty() || !FindProgram(name)) return kFileNotFound;
  throw ChainTransfer{name};
}

void Runtime::EndSession(int status) { throw SessionEnd{status}; }

int Runtime::Print(std::string_view device, std::string_view text) {
  return printers.Print(device, text, {cb.PrinterType, cb.LinesPerPage});
}

}  // namespace orbit
