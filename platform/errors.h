// Error numbers of file and device operations, as the programs of the
// family know them. Every platform call that can fail returns one of these
// (0 for success); programs test them exactly like the original did.
#pragma once

#include <string>
#include <string_view>

namespace orbit {

enum ErrorCode : int {
  kOk = 0,
  kBadFileNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kFileAlreadyExists = 58,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadRecordNumber = 63,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kWriteProtected = 70,
  kDiskNotReady = 71,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
  // Another session holds the lock of a file (DOS's lock violation); its
  // message is "33-FILE d:NAME IS IN USE BY ANOTHER SESSION".
  kFileInUse = 33,
};

// A few words for an error number ("disk full", "disk not ready"), for
// error texts; "error N" for a number without words.
std::string ErrorWords(int code);

// "d:NAME: words (the host's cause)": the text of a failed file operation,
// naming the file and the cause. The cause may be empty.
std::string FileErrorText(int code, std::string_view file, std::string_view cause);
// Message 05 for a file of the host (a printout, a report's output file),
// which has no drive to name: "05-CANNOT STORE " and what went wrong, as
// FileErrorText gives it ("PRINTER/LPT2-0001.PDF: path not found (...)").
// Files of a drive use CannotStoreText (common/file_messages.h).
std::string CannotStoreHostText(std::string_view what);

// The message of kFileInUse for a file name: "33-FILE B:CUST.DAT IS IN USE
// BY ANOTHER SESSION".
std::string FileInUseMessage(std::string_view file);

}  // namespace orbit
