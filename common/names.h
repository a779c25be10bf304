// Stored file names: a drive letter and a colon, then the name. A stored
// name is opened as its first two characters, then WorkDirectory, then the
// rest; a name that already carries the directory after its drive (a drive
// field that became a path prefix) gets it only once.
#pragma once

#include <string>
#include <string_view>

#include "common/common_block.h"
#include "common/text.h"

namespace orbit {

inline std::string StoredFileName(const CommonBlock& cb, std::string_view stored) {
  const std::string& dir = cb.WorkDirectory;
  if (dir.empty() || stored.size() < 2 || stored[1] != ':') return std::string(stored);
  if (stored.substr(2, dir.size()) == dir) return std::string(stored);
  return std::string(stored.substr(0, 2)) + dir + std::string(stored.substr(2));
}

// A stored name without its drive: its characters from the third on
// ("C:CUSTOMER  " -> "CUSTOMER  "), empty when it has none.
inline std::string NameWithoutDrive(std::string_view stored) {
  return stored.size() > 2 ? std::string(stored.substr(2)) : std::string();
}

// A stored name without its drive and its trailing blanks, as a name is
// shown and compared ("C:CUSTOMER  " -> "CUSTOMER").
inline std::string BareName(std::string_view stored) {
  std::string s = NameWithoutDrive(stored);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// BareName of a name in a record whose unused places may hold NULs as well
// as blanks ("C:CUSTOMER\0\0" -> "CUSTOMER").
inline std::string BareNameOfRecord(std::string_view stored) {
  return WithoutTrailingBlanksOrNuls(NameWithoutDrive(stored));
}

// The name of a file as the designers compare names of the administration
// files: without its drive, cut or padded to the eight characters of a
// file name.
inline std::string ComparedName(std::string_view stored) {
  std::string s = NameWithoutDrive(stored);
  s.resize(8, ' ');
  return s;
}

// A file of the program drive: ProgramDrive's drive, WorkDirectory, name.
inline std::string ProgramDriveFile(const CommonBlock& cb, std::string_view name) {
  return cb.ProgramDrive.substr(0, 2) + cb.WorkDirectory + std::string(name);
}

// The name a new version of a file is written under beside it, until it
// takes the file's place: "B:CUST.DAT" -> "B:CUST.$AT" (the first
// character of the extension becomes "$"; "B:CUST" -> "B:CUST.$").
inline std::string StagedFileName(std::string_view name) {
  std::string s(name);
  const size_t dot = s.rfind('.');
  const size_t cut = s.find_last_of(":\\/");
  if (dot == std::string::npos || (cut != std::string::npos && dot < cut) || dot + 1 >= s.size())
    return s + ".$";
  s[dot + 1] = '$';
  return s;
}

}  // namespace orbit
