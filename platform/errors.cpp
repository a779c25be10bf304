/*
 * Turns error numbers into the texts shown to the user. ErrorWords looks a number up in a fixed
 * table, and FileErrorText puts the file name before those words and the cause after them.
 */
#include "platform/errors.h"

#include <array>
#include <utility>

namespace orbit {

namespace {

// The array size must equal the number of entries: with more entries it does not compile, and a
// spare slot would be a pair of 0 and a null pointer, from which ErrorWords(0) would build a
// string.
constexpr std::array<std::pair<int, const char*>, 18> kErrorWords = {{
    {kBadFileNumber, "bad file number"},
    {kFileNotFound, "file not found"},
    {kBadFileMode, "bad file mode"},
    {kFileAlreadyOpen, "file already open"},
    {kDeviceIoError, "device I/O error"},
    {kFileAlreadyExists, "file already exists"},
    {kDiskFull, "disk full"},
    {kInputPastEnd, "input past end"},
    {kBadRecordNumber, "bad record number"},
    {kBadFileName, "bad file name"},
    {kTooManyFiles, "too many files"},
    {kDeviceUnavailable, "device unavailable"},
    {kWriteProtected, "write-protected"},
    {kDiskNotReady, "disk not ready"},
    {74, "rename across disks"},
    {kPathFileAccessError, "path/file access error"},
    {kPathNotFound, "path not found"},
    {kFileInUse, "in use by another session"},
}};

}  // namespace

std::string ErrorWords(int code) {
  for (const auto& [number, words] : kErrorWords)
    if (number == code) return words;
  return "error " + std::to_string(code);
}

std::string CannotStoreHostText(std::string_view what) {
  return "05-CANNOT STORE " + std::string(what);
}

// Code 61 for "B:CUST.DAT" with cause "quota" gives "B:CUST.DAT: disk full (quota)"; with no file
// and no cause, just "disk full".
std::string FileErrorText(int code, std::string_view file, std::string_view cause) {
  std::string text(file);
  if (!text.empty()) text += ": ";
  text += ErrorWords(code);
  if (!cause.empty()) {
    text += " (";
    text += cause;
    text += ")";
  }
  return text;
}

std::string FileInUseMessage(std::string_view file) {
  std::string text = "33-FILE ";
  text += file;
  text += " IS IN USE BY ANOTHER SESSION";
  return text;
}

}  // namespace orbit
