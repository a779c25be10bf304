/*
 * Builds the texts that tell the user why a file or printout failed, and shows them. FailureCause
 * turns an error code into words in capitals, and the store, read and note texts put those words
 * in brackets behind their own. The code and the last error kept by the Runtime's files must
 * belong to the same failure for the detailed reason to appear. ShowFileMessage passes a finished
 * text to the common message dialogue in the colours in force.
 */
#include "common/file_messages.h"

#include <algorithm>
#include <cctype>

#include "common/dialogues.h"
#include "platform/errors.h"
#include "platform/printers.h"

namespace orbit {

namespace {

std::string Capitals(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string DriveOf(std::string_view file) {
  // "B:STOCK" gives "B:"; a name without a drive gives an empty string.
  return file.size() >= 2 && file[1] == ':' ? std::string(file.substr(0, 2)) : std::string();
}

}  // namespace

std::string FailureCause(const Runtime& rt, int code) {
  const FileError& last = rt.files.last_error();
  // The detailed reason is used only for a bad file name whose code matches the last error;
  // otherwise the general words for the code serve. The loop test comes first, so a cause that
  // mentions both a loop and a symbolic link is reported as a loop.
  if (code == kBadFileName && last.code == code) {
    // The drive's reason, short enough for the message row.
    if (last.cause.find("loop") != std::string::npos) return "SYMBOLIC LINKS IN A LOOP";
    if (last.cause.find("symbolic link") != std::string::npos)
      return "SYMBOLIC LINK OUT OF DRIVE " + DriveOf(last.file);
    if (!last.cause.empty()) return Capitals(last.cause);
  }
  return Capitals(ErrorWords(code));
}

std::string CannotStoreText(std::string_view file, std::string_view cause) {
  return "CANNOT STORE " + std::string(file) + " IN DRIVE " + DriveOf(file) +
         (cause.empty() ? std::string() : " (" + std::string(cause) + ")");
}

std::string CannotStoreText(const Runtime& rt, std::string_view file, int code) {
  return CannotStoreText(file, FailureCause(rt, code));
}

std::string CannotReadText(std::string_view file, std::string_view cause) {
  return "CANNOT READ " + std::string(file) + " FROM DRIVE " + DriveOf(file) +
         (cause.empty() ? std::string() : " (" + std::string(cause) + ")");
}

std::string CannotReadText(const Runtime& rt, std::string_view file, int code) {
  return CannotReadText(file, FailureCause(rt, code));
}

std::string MissingFileText(const Runtime& rt, std::string_view file, int code) {
  // A file that is not there counts as a new name, not as a read failure.
  if (code == kFileNotFound || code == kPathNotFound)
    return "01-" + std::string(file) + " IS A NEW NAME IN THE SPECIFIED DRIVE";
  const size_t dot = file.rfind('.');
  // The extension is cut at the last dot, so "B:STOCK.DAT" is reported as "B:STOCK".
  return "06-" + CannotReadText(rt, file.substr(0, dot == std::string_view::npos ? file.size() : dot), code);
}

std::string WithFailureNote(const Runtime& rt, const std::string& text, std::string_view file,
                            int code) {
  const std::string cause = FailureCause(rt, code);
  const std::string whole = text + " (" + std::string(file) + ": " + cause + ")";
  // Margins 2 and 78 leave 77 columns. A longer message loses the file name but keeps the cause.
  const size_t room = static_cast<size_t>(std::max(20, rt.cb.RightMargin - rt.cb.LeftMargin + 1));
  return whole.size() <= room ? whole : text + " (" + cause + ")";
}

int LastFailure(const Runtime& rt) { return rt.files.last_error().code; }

std::string PrintFailureNote(const Runtime& rt) {
  const std::string& cause = rt.printers.last_cause();
  return cause.empty() ? std::string() : " (" + cause + ")";
}

std::string PrintFailureText(const Runtime& rt, int error, const std::string& unavailable) {
  // A printout that could not be stored has its own full message, which replaces the caller's
  // text.
  return error == kPrintoutNotStored ? rt.printers.LastMessage()
                                     : unavailable + PrintFailureNote(rt);
}

void ShowFileMessage(Runtime& rt, const std::string& text) {
  ShowNumberedText(rt, text, {.current_colours = true});
}

void ShowFileMessages(Runtime& rt, const std::vector<std::string>& texts) {
  // Each message waits for its key before the next one appears.
  for (const std::string& text : texts) ShowFileMessage(rt, text);
}

}  // namespace orbit
