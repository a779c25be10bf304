// Selection tables NAME.SEL: the record numbers that a query (and sort)
// selected from a screen's data file, kept for report procedures.
//
// A file of fixed 170-byte records:
//   record 1   bytes 1-10   the number of record numbers in the table,
//                           right-aligned digits;
//              from byte 11 the query text (at most 120 characters), the
//                           character 255, the screen file name (drive
//                           letter, ":", name, ".SCR"), the character 255;
//                           blanks to the end of the record.
//   records 2… the record numbers in order, 85 to a record, each a 16-bit
//              integer, low byte first; unused places hold 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"

namespace orbit {

constexpr int kSelectionRecordLength = 170;
constexpr int kSelectionNumbersPerRecord = 85;
constexpr int kSelectionQueryWidth = 120;
constexpr char kSelectionFieldEnd = static_cast<char>(255);

struct SelectionTable {
  std::string screen;  // screen file name, "C:CUSTOMER.SCR"
  std::string query;   // the query the records were selected by
  std::vector<int16_t> records;
};

// Record 1 of a table, and the table read back from the file's bytes;
// false for bytes that are no selection table.
std::string SelectionHeader(const SelectionTable& table);
bool ParseSelectionTable(std::string_view bytes, SelectionTable& table);

// Writes the table to the stored name `file` (replacing it as a whole).
// Returns the error number, 0 on success.
int WriteSelectionTable(Runtime& rt, std::string_view file, const SelectionTable& table);
// Reads a table; the error number, 0 on success, 13 for a file that is no
// selection table.
int ReadSelectionTable(Runtime& rt, std::string_view file, SelectionTable& table);

}  // namespace orbit
