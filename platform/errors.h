// Error numbers of file and device operations, as the programs of the
// family know them. Every platform call that can fail returns one of these
// (0 for success); programs test them exactly like the original did.
#pragma once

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
};

}  // namespace orbit
