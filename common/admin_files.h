// The administration files SCREEN.ADM and FORM.ADM: 80-byte records that
// register screens, views, relations, procedures and forms by access name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"

namespace orbit {

struct AdminRecord {
  std::string first_name;   // bytes 1-10
  std::string second_name;  // bytes 11-20
  std::string access_name;  // bytes 21-24
  std::string type_code;    // bytes 25-26
  std::string key_field;    // bytes 27-38
  std::string second_code;  // bytes 39-40
  std::string description;  // bytes 41-80

  static AdminRecord FromBytes(std::string_view bytes);
  // A record of its seven fields' texts in record order; false, with the
  // 1-based number of the field in *bad and its width in *width, when a
  // text is longer than its field, or (*bad 0) when there are not seven.
  static bool FromFields(const std::vector<std::string>& fields, AdminRecord& out, int* bad,
                         size_t* width);
  std::string ToBytes() const;  // exactly 80 bytes
};

// Replaces the drive letter of both names by DataDriveLetter, or by the
// first character of ScreenFileName when DataDriveLetter is a blank.
void SetAdminRecordDrive(const CommonBlock& cb, AdminRecord& rec);
// Number of the first SCREEN.ADM record of the access name (0 when none).
int FindAccessName(Runtime& rt, std::string_view access_name);
// Gives every record of the file's list with the old access name the new
// one; true when any record was changed.
bool RenameAccessName(Runtime& rt, std::string_view old_name, std::string_view new_name,
                      std::string_view file);
// Writes a record after the last entry of the file's list, creating the
// file when it is missing. Returns the error number, 0 on success.
int AppendAdminRecord(Runtime& rt, std::string_view file, const AdminRecord& record);
// The entries of a file's list (records 1 up to the first blank one).
std::vector<AdminRecord> ReadAdminList(Runtime& rt, std::string_view file);
// Writes the list as the whole file (records 1..n), replacing the old file
// only when the new one is complete; returns the file error, 0 if none.
// For a file no session uses yet (`orbit build-data`).
int WriteAdminListFile(Runtime& rt, std::string_view file, const std::vector<AdminRecord>& list);
// WriteAdminListFile while the installation's lock is held. Returns the file error (kFileInUse: another session holds the
// lock), 0 if none.
int WriteAdminList(Runtime& rt, std::string_view file, const std::vector<AdminRecord>& list);
// Reads the whole list, lets `change` alter it and writes it back, all
// under the installation's lock; `change` returning false writes nothing.
// A file that cannot be read is not written. Returns as WriteAdminList.
int ChangeAdminList(Runtime& rt, std::string_view file,
                    const std::function<bool(std::vector<AdminRecord>&)>& change);
// Type code of a SCREEN.ADM record that only makes an access name known
// (ADMIN writes it for a new application; DESIGN drops it when the
// application's first screen is registered). Lists of files skip it.
inline constexpr const char* kAccessNameTypeCode = "AN";

}  // namespace orbit
