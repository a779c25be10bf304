// Work fields of the open data file: its name, the values of the current
// record and the memory image of its index (control values, block table,
// the loaded block, the position). Owned by the data-file module
// (datafile/); PANMAIN opens the family and leaves it open for PANUPDT and
// PANDATA, PANMULTI finds it there, ORBIT1 uses it to read the tutorial.
#pragma once

#include <cstdint>
#include <string>

#include "common/table.h"
#include "common/work_definition.h"

namespace orbit {

constexpr int kMaxBlocks = 360;     // blocks of one index (block table)
constexpr int kMaxBlockKeys = 360;  // entries of one loaded block

struct DataFileWork {
  // Data file name (drive, colon, name, ".DAT"); written by PANMAIN and the
  // data-file module, read by every program that reads records.
  std::string DataFileName;
  // Values of the current record, one per entry; written by the record
  // readers and the data-entry programs, read by the look-up windows, the
  // query evaluation and the multi-record run.
  Table1<std::string, kMaxFieldsCapacity> FieldValue;
  // The six control values of the control file (line 1); read and written
  // by the data-file module only.
  int16_t SortFieldLength = 0;
  int16_t RecordCount = 0;
  int16_t BlockCount = 0;
  int16_t KeysPerBlock = 0;
  int16_t NextRecord = 0;
  int16_t KeyCount = 0;
  // Block table (block number): first index record, valid entries, next
  // block in key order, high key; data-file module only.
  Table1<int16_t, kMaxBlocks> FirstRecord;
  Table1<int16_t, kMaxBlocks> KeysInBlock;
  Table1<int16_t, kMaxBlocks> NextBlock;
  Table1<std::string, kMaxBlocks> HighKey;
  // The loaded block: its number (-1 empty file, 0 just removed), its entry
  // count, and per entry the record number and key; data-file module only.
  int16_t LoadedBlock = 0;
  int16_t LoadedKeys = 0;
  Table1<int16_t, kMaxBlockKeys> EntryRecord;
  Table1<std::string, kMaxBlockKeys> EntryKey;
  // Ordinal over the whole chain of the next entry to show or process;
  // written by PANMAIN, the siblings and PANMULTI, read by all of them.
  int16_t IndexPosition = 0;
  // An entry of the loaded block changed since it was read; data-file
  // module only.
  bool BlockDirty = false;
};

}  // namespace orbit
