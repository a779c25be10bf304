#include "common/file_messages.h"

#include <cctype>

#include "platform/errors.h"
#include "platform/printers.h"

namespace orbit {

namespace {

std::string Capitals(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string DriveOf(std::string_view file) {
  return file.size() >= 2 && file[1] == ':' ? std::string(file.substr(0, 2)) : std::string();
}

}  // namespace

std::string FailureCause(const Runtime& rt, int code) {
  const FileError& last = rt.files.last_error();
  if (code == kBadFileName && last.code == code && !last.cause.empty()) return Capitals(last.cause);
  return Capitals(ErrorWords(code));
}

std::string CannotStoreText(const Runtime& rt, std::string_view file, int code) {
  return "CANNOT STORE " + std::string(file) + " IN DRIVE " + DriveOf(file) + " (" +
         FailureCause(rt, code) + ")";
}

std::string CannotReadText(const Runtime& rt, std::string_view file, int code) {
  return "CANNOT READ " + std::string(file) + " FROM DRIVE " + DriveOf(file) + " (" +
         FailureCause(rt, code) + ")";
}

int LastFailure(const Runtime& rt) { return rt.files.last_error().code; }

std::string PrintFailureNote(const Runtime& rt) {
  const std::string& cause = rt.printers.last_cause();
  return cause.empty() ? std::string() : " (" + cause + ")";
}

}  // namespace orbit
