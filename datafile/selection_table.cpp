/*
 * Turns a selection table into the bytes of its file and back. Writing joins the header record to
 * a zero-filled block of packed numbers and replaces the file in one call. Reading loads the whole
 * file and checks the header and count before any number is taken from it.
 */
#include "datafile/selection_table.h"

#include <algorithm>
#include <cstdio>

#include "common/names.h"
#include "platform/files.h"

namespace orbit {
namespace {

constexpr size_t kCountWidth = 10;
constexpr int kNotASelectionTable = 13;

}  // namespace

std::string SelectionHeader(const SelectionTable& table) {
  char count[16];
  std::snprintf(count, sizeof count, "%10zu", table.records.size());
  std::string header = count;
  header += table.query.substr(0, kSelectionQueryWidth);
  header += kSelectionFieldEnd;
  header += table.screen;
  header += kSelectionFieldEnd;
  // Pads with blanks up to the fixed record length, so the numbers start at byte offset 170.
  header.resize(kSelectionRecordLength, ' ');
  return header;
}

bool ParseSelectionTable(std::string_view bytes, SelectionTable& table) {
  if (bytes.size() < kSelectionRecordLength) return false;
  std::string_view header = bytes.substr(0, kSelectionRecordLength);
  // The search starts behind the count, so an empty query is accepted with its end mark at offset
  // 10.
  const size_t a = header.find(kSelectionFieldEnd, kCountWidth);
  if (a == std::string_view::npos) return false;
  const size_t b = header.find(kSelectionFieldEnd, a + 1);
  // Two adjacent end marks mean an empty screen name, which is refused.
  if (b == std::string_view::npos || b < a + 2) return false;
  long count = 0;
  for (char c : header.substr(0, kCountWidth)) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') return false;
    count = count * 10 + (c - '0');
  }
  // The size check above keeps this from going below zero; a partial last record is not counted.
  // 340 bytes give one record, so a count of 86 is refused.
  const size_t records = (bytes.size() / kSelectionRecordLength) - 1;
  if (count > static_cast<long>(records * kSelectionNumbersPerRecord)) return false;
  // The caller's table is changed only from here on, so a refused file leaves it as it was.
  table.query = std::string(header.substr(kCountWidth, a - kCountWidth));
  table.screen = std::string(header.substr(a + 1, b - a - 1));
  table.records.clear();
  for (long i = 0; i < count; ++i) {
    const size_t at = kSelectionRecordLength + static_cast<size_t>(i / kSelectionNumbersPerRecord) *
                                                   kSelectionRecordLength +
                      static_cast<size_t>(i % kSelectionNumbersPerRecord) * 2;
    table.records.push_back(GetInt16(bytes, at));
  }
  return true;
}

int WriteSelectionTable(Runtime& rt, std::string_view file, const SelectionTable& table) {
  std::string bytes = SelectionHeader(table);
  const size_t n = table.records.size();
  // Rounds up: 86 numbers take 2 records, none take 0 and leave the header alone.
  const size_t records = (n + kSelectionNumbersPerRecord - 1) / kSelectionNumbersPerRecord;
  std::string numbers(records * kSelectionRecordLength, '\0');
  for (size_t i = 0; i < n; ++i)
    PutInt16(numbers, (i / kSelectionNumbersPerRecord) * kSelectionRecordLength +
                          (i % kSelectionNumbersPerRecord) * 2,
             table.records[i]);
  bytes += numbers;
  return rt.files.ReplaceWhole(StoredFileName(rt.cb, file), bytes);
}

int ReadSelectionTable(Runtime& rt, std::string_view file, SelectionTable& table) {
  std::string bytes;
  if (int e = rt.files.ReadWhole(StoredFileName(rt.cb, file), bytes)) return e;
  return ParseSelectionTable(bytes, table) ? 0 : kNotASelectionTable;
}

}  // namespace orbit
