/*
 * Reads and changes lists of fixed 80-byte records, in which a first byte not above the blank
 * marks the end of the list. There are two ways to the file: AdminFile steps through it record by
 * record on one channel, for searching, renaming and appending, while the whole-list writers build
 * the complete contents in memory and replace the file. AdminRecord converts between the bytes and
 * seven blank-padded texts for both. WriteAdminList and ChangeAdminList bracket their work with
 * the installation's lock; the other functions here do not take it.
 */
#include "common/admin_files.h"

#include <functional>

#include "common/names.h"
#include "common/prologue.h"
#include "common/text.h"

namespace orbit {
namespace {

// Channel of an administration file; each operation opens and closes it.
constexpr int kAdminChannel = 13;
// The sum of the field widths below: 10 + 10 + 4 + 2 + 12 + 2 + 40.
constexpr int kAdminRecordLength = 80;

// Starts count from 0, while the byte numbers in the header count from 1: access_name is start 20
// here and bytes 21-24 there.
struct FieldSpan {
  size_t start, width;
};
constexpr FieldSpan kFirstName{0, 10}, kSecondName{10, 10}, kAccessName{20, 4},
    kTypeCode{24, 2}, kKeyField{26, 12}, kSecondCode{38, 2}, kDescription{40, 40};

// Cuts one field out and always returns its full width. Bytes missing from a short record become
// blanks: of 45 bytes, the description gets the 5 from position 40 and 35 blanks.
std::string Field(std::string_view bytes, FieldSpan span) {
  std::string f;
  if (span.start < bytes.size()) f = std::string(bytes.substr(span.start, span.width));
  f.resize(span.width, ' ');
  return f;
}

// The administration file, closed however the operation ends.
class AdminFile {
 public:
  // A missing file is an empty list: it is created only for `create`.
  AdminFile(Runtime& rt, std::string_view stored, bool create = false) : rt_(rt) {
    // Frees the channel first. Since all objects of this class share it, a second AdminFile made
    // while one is alive would take the channel from the first; keep one at a time.
    rt_.files.Close(kAdminChannel);
    const std::string name = StoredFileName(rt.cb, stored);
    error_ = create ? rt_.files.OpenRandom(kAdminChannel, name, kAdminRecordLength)
                    : rt_.files.OpenRandomExisting(kAdminChannel, name, kAdminRecordLength);
    open_ = error_ == 0;
    // Counted once at opening. Records written later do not raise the limit that Entry checks.
    if (open_) records_ = rt_.files.RecordCount(kAdminChannel);
  }
  // Readers that do not ask for it see a failed opening as an empty list, because Entry is then
  // false from record 1.
  int error() const { return error_; }
  ~AdminFile() {
    if (open_) rt_.files.Close(kAdminChannel);
  }
  AdminFile(const AdminFile&) = delete;
  AdminFile& operator=(const AdminFile&) = delete;

  // Record n of the list; false at the end of the list: past the last whole
  // record (a cut-off record ends the list), on a read error, or at a
  // record whose first byte is not above the blank.
  bool Entry(long n, std::string& bytes) {
    if (!open_ || n > records_) return false;
    if (rt_.files.GetRecord(kAdminChannel, n, bytes) != 0) return false;
    // The cast matters where char is signed: a first byte above 127 would compare as negative and
    // end the list.
    return !bytes.empty() && static_cast<unsigned char>(bytes[0]) > ' ';
  }
  bool Write(long n, const std::string& bytes) {
    return rt_.files.PutRecord(kAdminChannel, n, bytes) == 0;
  }
  int WriteError(long n, const std::string& bytes) {
    return rt_.files.PutRecord(kAdminChannel, n, bytes);
  }

 private:
  Runtime& rt_;
  bool open_ = false;
  int error_ = 0;
  long records_ = 0;
};

}  // namespace

AdminRecord AdminRecord::FromBytes(std::string_view bytes) {
  AdminRecord r;
  r.first_name = Field(bytes, kFirstName);
  r.second_name = Field(bytes, kSecondName);
  r.access_name = Field(bytes, kAccessName);
  r.type_code = Field(bytes, kTypeCode);
  r.key_field = Field(bytes, kKeyField);
  r.second_code = Field(bytes, kSecondCode);
  r.description = Field(bytes, kDescription);
  return r;
}

// All lengths are checked before the first assignment, so out is unchanged when the result is
// false. Both bad and width may be null.
bool AdminRecord::FromFields(const std::vector<std::string>& fields, AdminRecord& out,
                             int* bad, size_t* width) {
  static constexpr FieldSpan kSpans[7] = {kFirstName, kSecondName, kAccessName, kTypeCode,
                                          kKeyField,  kSecondCode, kDescription};
  if (bad) *bad = 0;
  if (fields.size() != 7) return false;
  for (size_t i = 0; i < 7; ++i)
    if (fields[i].size() > kSpans[i].width) {
      // Example: "ABCDE" as the third text has 5 characters for a width of 4, which gives *bad 3
      // and *width 4.
      if (bad) *bad = static_cast<int>(i + 1);
      if (width) *width = kSpans[i].width;
      return false;
    }
  out.first_name = Padded(fields[0], kFirstName.width);
  out.second_name = Padded(fields[1], kSecondName.width);
  out.access_name = Padded(fields[2], kAccessName.width);
  out.type_code = Padded(fields[3], kTypeCode.width);
  out.key_field = Padded(fields[4], kKeyField.width);
  out.second_code = Padded(fields[5], kSecondCode.width);
  out.description = Padded(fields[6], kDescription.width);
  return true;
}

// The order and widths must stay those of the spans above, or FromBytes would not read back what
// is written here.
std::string AdminRecord::ToBytes() const {
  std::string b;
  b.reserve(kAdminRecordLength);
  b += Padded(first_name, kFirstName.width);
  b += Padded(second_name, kSecondName.width);
  b += Padded(access_name, kAccessName.width);
  b += Padded(type_code, kTypeCode.width);
  b += Padded(key_field, kKeyField.width);
  b += Padded(second_code, kSecondCode.width);
  b += Padded(description, kDescription.width);
  return b;
}

void SetAdminRecordDrive(const CommonBlock& cb, AdminRecord& rec) {
  char drive = ' ';
  if (!cb.DataDriveLetter.empty() && cb.DataDriveLetter[0] != ' ')
    drive = cb.DataDriveLetter[0];
  else if (!cb.ScreenFileName.empty())
    drive = cb.ScreenFileName[0];
  // An empty name gets one character, so that position 0 exists to take the drive letter. In
  // first_name that position is also the byte by which Entry tells an entry from the end of the
  // list.
  if (rec.first_name.empty()) rec.first_name = " ";
  if (rec.second_name.empty()) rec.second_name = " ";
  rec.first_name[0] = drive;
  rec.second_name[0] = drive;
}

int FindAccessName(Runtime& rt, std::string_view access_name) {
  // Padded to the stored width, so that "AB" matches a field holding "AB" and two blanks.
  const std::string wanted = Padded(access_name, kAccessName.width);
  AdminFile file(rt, ScreenAdmName(rt.cb));
  std::string bytes;
  for (long n = 1; file.Entry(n, bytes); ++n)
    if (Field(bytes, kAccessName) == wanted) return static_cast<int>(n);
  return 0;
}

bool RenameAccessName(Runtime& rt, std::string_view old_name, std::string_view new_name,
                      std::string_view file_name) {
  const std::string from = Padded(old_name, kAccessName.width);
  const std::string to = Padded(new_name, kAccessName.width);
  AdminFile file(rt, file_name);
  bool changed = false;
  std::string bytes;
  for (long n = 1; file.Entry(n, bytes); ++n) {
    if (Field(bytes, kAccessName) != from) continue;
    // Only the four bytes of the name are exchanged; the rest of the record goes back as it was
    // read.
    bytes.replace(kAccessName.start, kAccessName.width, to);
    // A failed write ends the list; the records written keep the new name.
    if (!file.Write(n, bytes)) break;
    changed = true;
  }
  return changed;
}

// Reports no error: a file that is missing or cannot be opened gives an empty list.
// ChangeAdminList therefore does its own reading, where the error number is kept.
std::vector<AdminRecord> ReadAdminList(Runtime& rt, std::string_view file_name) {
  std::vector<AdminRecord> list;
  AdminFile file(rt, file_name);
  std::string bytes;
  for (long n = 1; file.Entry(n, bytes); ++n) list.push_back(AdminRecord::FromBytes(bytes));
  return list;
}

int WriteAdminListFile(Runtime& rt, std::string_view file_name,
                       const std::vector<AdminRecord>& list) {
  std::string bytes;
  for (const AdminRecord& r : list) bytes += r.ToBytes();
  return rt.files.ReplaceWhole(StoredFileName(rt.cb, file_name), bytes);
}

int WriteAdminList(Runtime& rt, std::string_view file_name, const std::vector<AdminRecord>& list) {
  // A refused lock returns at once, without EndInstallationWrite, which belongs only to a begin
  // that succeeded.
  if (int e = rt.files.BeginInstallationWrite()) return e;
  const int e = WriteAdminListFile(rt, file_name, list);
  rt.files.EndInstallationWrite();
  return e;
}

// WriteAdminList begins and ends an installation write of its own inside this one, so those two
// calls must be able to nest.
int ChangeAdminList(Runtime& rt, std::string_view file_name,
                    const std::function<bool(std::vector<AdminRecord>&)>& change) {
  if (int e = rt.files.BeginInstallationWrite()) return e;
  // The whole file is read first: a file that cannot be read is not
  // written over with the part of its list that could.
  const std::string stored = StoredFileName(rt.cb, file_name);
  std::string bytes;
  // A missing file counts as an empty list with no error, so change can add the first entries to
  // it.
  int e = rt.files.Exists(stored) ? rt.files.ReadWhole(stored, bytes) : 0;
  std::vector<AdminRecord> list;
  // Takes whole records only: with 200 bytes it reads at 0 and 80 and stops at 160, since 240
  // exceeds 200. The test for the blank first byte repeats the rule of Entry. Whatever follows the
  // end of the list is not in the rewritten file.
  for (size_t at = 0; e == 0 && at + kAdminRecordLength <= bytes.size(); at += kAdminRecordLength) {
    const std::string_view record = std::string_view(bytes).substr(at, kAdminRecordLength);
    if (static_cast<unsigned char>(record[0]) <= ' ') break;
    list.push_back(AdminRecord::FromBytes(record));
  }
  // change is not called after a read error. When it returns false, e stays 0, so the caller sees
  // success with nothing written.
  if (e == 0 && change(list)) e = WriteAdminList(rt, file_name, list);
  rt.files.EndInstallationWrite();
  return e;
}

}  // namespace orbit

namespace orbit {

// Steps to the first number that holds no entry and writes there. With two entries that is record
// 3, whether a blank record already stands there or the file ends after record 2.
int AppendAdminRecord(Runtime& rt, std::string_view file_name, const AdminRecord& record) {
  AdminFile file(rt, file_name, true);
  if (file.error() != 0) return file.error();
  std::string bytes;
  long n = 1;
  while (file.Entry(n, bytes)) ++n;
  return file.WriteError(n, record.ToBytes());
}

}  // namespace orbit
