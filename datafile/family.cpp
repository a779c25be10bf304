/*
 * Derives the sizes, names and sort values of a screen's file family from its common block, and
 * words its messages. The sizes build on one another: key length gives entry length, that gives
 * entries per record, and that gives records per block. The routines here keep no state of their
 * own, so a result follows the common block as it stands at the call.
 */
#include "datafile/family.h"

#include <algorithm>
#include <cmath>

#include "platform/errors.h"

namespace orbit {

// ---- sizes -----------------------------------------------------------------

int IndexRecordBytes(const CommonBlock& cb) {
  return cb.IndexRecordWords > 0 ? 2 * cb.IndexRecordWords : 510;
}

int EntryLength(const CommonBlock& cb) {
  return static_cast<int>(std::lround(cb.KeyLength)) + 2;
}

int EntriesPerRecord(const CommonBlock& cb) {
  int el = EntryLength(cb);
  return el > 0 ? IndexRecordBytes(cb) / el : 0;
}

// With KeyLength 20 an entry takes 22 bytes and a 510-byte record holds 23; 100 keys per block
// then need 5 records, since 4 hold only 92. The result is at least 1, even when no entry fits.
int RecordsPerBlock(const CommonBlock& cb) {
  int epr = EntriesPerRecord(cb);
  if (epr < 1) return 1;
  int r = cb.KeysPerBlock / epr;
  if (epr * r < cb.KeysPerBlock) ++r;
  return std::max(r, 1);
}

// The upper bound keeps the result within a signed 16-bit integer.
int MaxRecordNumberOf(const CommonBlock& cb) {
  if (cb.MaxRecordNumber < 1) return kDefaultMaxRecordNumber;
  return static_cast<int>(std::min<float>(cb.MaxRecordNumber, 32767.0f));
}

// ---- names -----------------------------------------------------------------

std::string NameWithoutExtension(std::string_view name) {
  if (name.size() >= 4 && name[name.size() - 4] == '.')
    return std::string(name.substr(0, name.size() - 4));
  return std::string(name);
}

void SetFamilyNames(CommonBlock& cb, std::string_view screen_name) {
  std::string base(screen_name);
  // Only an upper-case ".SCR" is cut off; "B:A.DAT" would become "B:A.DAT.SCR".
  if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".SCR") == 0)
    base.resize(base.size() - 4);
  cb.ScreenFileName = base + ".SCR";
  cb.DataFileName = base + ".DAT";
  cb.ControlFileName = base + ".CTL";
  cb.IndexFileName = base + ".IND";
}

void SetAlternateIndexNames(CommonBlock& cb, std::string_view alternate) {
  std::string base = NameWithoutExtension(alternate);
  cb.ControlFileName = base + ".CTS";
  cb.IndexFileName = base + ".INS";
}

// ---- keys and sort values -------------------------------------------------

int SortKeyPosition(const CommonBlock& cb) {
  // Keeps the field table from being indexed outside its range; the sort field then counts as
  // starting the key.
  if (cb.FirstDataField < 1 || cb.FirstDataField > kMaxFieldsCapacity) return 1;
  return std::max<int>(1, cb.FieldTable(cb.FirstDataField, kKeyPosition));
}

// Pads to the full FirstDataLength, so values compare at equal width: position 5 and length 4 on
// key "0001AB" give "AB" and two blanks.
std::string SortValueOfKey(const CommonBlock& cb, std::string_view key) {
  size_t pos = static_cast<size_t>(SortKeyPosition(cb) - 1);
  size_t len = static_cast<size_t>(std::max<int>(0, cb.FirstDataLength));
  std::string v = pos < key.size() ? std::string(key.substr(pos, len)) : "";
  v.resize(len, ' ');
  return v;
}

std::string SortValueOfEntry(const CommonBlock& cb, int i) {
  return SortValueOfKey(cb, cb.EntryKey(i));
}

// With FirstDataLength 12, "WASHINGTON D" gives "WASHINGTO" and one blank.
std::string HighKeyOf(const CommonBlock& cb, std::string_view sort_value) {
  size_t c = static_cast<size_t>(
      std::clamp<int>(cb.FirstDataLength, 0, kHighKeyStored));
  std::string h(sort_value.substr(0, std::min(c, sort_value.size())));
  h.resize(kHighKeyLength, ' ');
  return h;
}

// ---- messages ----------------------------------------------------------

void ReportFileMessage(const FileAccess& access, const std::string& text) {
  if (access.message) *access.message = text;
  if (access.messages) access.messages->push_back(text);
}

std::string FileFailureText(const Runtime& rt, std::string_view name, int code) {
  const FileError& last = rt.files.last_error();
  // The cause is added only if the last failure has this code; otherwise it would belong to
  // another operation.
  return FileErrorText(code, name, last.code == code ? last.cause : std::string());
}

std::string IncompatibleText(const CommonBlock& cb) {
  return "56-" + NameWithoutExtension(cb.DataFileName) + " IS EMPTY OR INCOMPATIBLE WITH SCREEN FILE";
}

}  // namespace orbit
