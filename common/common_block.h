// The common block: the one record of shared variables that every program
// of the family sees and that survives every chain. System fields come
// first, in their declaration order, then the work fields of the programs
// that hand a definition, a file, a query or a design on.
#pragma once

#include <cstdint>
#include <string>

#include "common/table.h"

namespace orbit {

// Columns of FieldTable.
enum FieldColumn : int {
  kRow = 1,
  kColumn = 2,
  kDataLength = 3,
  kTitleLength = 4,
  kRecordOffset = 5,
  kAccessMode = 6,
  kVideoAttribute = 7,
  kForeground = 8,
  kBackground = 9,
  kFlag10 = 10,
  kKeyPosition = 11,
  kFlag12 = 12,
  kReserved13 = 13,
  kReserved14 = 14,
  kReserved15 = 15,
  kKeepValue = 16,
  kReserved17 = 17,
};

constexpr int kMaxFieldsCapacity = 60;
constexpr int kMaxBlocks = 360;
constexpr int kMaxBlockKeys = 360;
constexpr int kHelpIndexCapacity = 200;

struct CommonBlock {
  // ---- system fields, in declaration order --------------------------------
  int16_t ChainCode = 0;
  std::string AdminDrive;
  std::string ProgramDrive;
  std::string AccessName;
  std::string DesignExitOption;
  int16_t CursorStopLine = 0;
  int16_t MessageRow = 0;
  int16_t KeyLineRow = 0;
  int16_t KeysPerBlockDefault = 0;
  float FillFactor = 0;
  int16_t MaxIndexKeys = 0;
  int16_t IndexRecordWords = 0;
  int16_t IndexBlockSize = 0;
  int16_t MaxInputCharCode = 0;
  double NumericTolerance = 0;
  int16_t FieldTableColumns = 0;
  int16_t DesignSwitch = 0;
  int16_t MaxFields = 0;
  std::string UpperAlphabet;
  std::string LowerAlphabet;
  std::string AccessModeNames;
  std::string VideoAttributeNames;
  std::string ParmString;
  Table1<int16_t, 9> FunctionKeyTable;
  std::string PanelTitleDataEntry;
  std::string PanelTitleDesign;
  Table2<int16_t, 7, 2> ProgramDiskTable;  // (option, column)
  std::string PanelTitleUtilities;
  std::string PanelTitleMultiReport;
  Table2<std::string, 80, 3> KeywordTable;  // (row, 1 symbol/2 name/3 flag)
  std::string ProgramDisks;
  int16_t ProcedureSlot = 0;
  int16_t PrinterId = 0;
  Table1<std::string, 3> PrinterDevice;
  Table1<std::string, 36> SymbolGlyphs;
  int16_t SymbolsState = 0;
  float MaxRecordNumber = 0;
  Table1<int16_t, 4> QueryLimits;
  int16_t LinesPerPage = 0;
  int16_t ScreenRows = 0;
  std::string PrinterType;
  int16_t SymbolWidth = 0;
  int16_t SymbolHeight = 0;
  int16_t SpareA = 0;
  int16_t SpareB = 0;
  std::string NumericTypeCodes;
  std::string FrameHorizontal;
  std::string FrameVertical;
  std::string FrameTopLeft;
  std::string FrameTopRight;
  std::string FrameBottomLeft;
  std::string FrameBottomRight;
  int16_t LeftMargin = 0;
  int16_t RightMargin = 0;
  int16_t ScreenWidth = 0;
  int16_t SpareC = 0;
  int16_t SpareD = 0;
  std::string OperatorChars;
  int16_t FrameMode = 0;
  std::string LastDriveLetter;
  Table2<int16_t, 5, 21> HelpFieldLayout;  // (1 row/2 col/3 len/4 label/5 offset, field)
  // HelpIndex: keys with record numbers, and at most two blocks.
  Table1<std::string, kHelpIndexCapacity> HelpIndexKey;
  Table1<int16_t, kHelpIndexCapacity> HelpIndexRecord;
  Table2<int16_t, 2, 3> HelpIndexBlock;  // (block, 1 first rec/2 keys/3 next)
  int16_t HelpIndexCount = 0;
  std::string HelpLastKey;
  std::string HelpDataFileName;
  int16_t HelpFieldCount = 0;
  int16_t HelpRecordLength = 0;
  int16_t HelpKeyField = 0;
  std::string DataDriveLetter;
  std::string WorkDirectory;
  std::string SystemPassword;  // protected one-way form
  int16_t ReportEntry = 0;
  int16_t MenuStyle = 0;
  int16_t ExperienceLevel = 0;
  int16_t TableSizeBase = 0;
  int16_t ProcedureCountLimit = 0;
  Table1<std::string, 3> UserNotes;

  // ---- work fields: screen definition -------------------------------------
  // (entry, FieldColumn); the row after the last entry carries a flag that
  // sibling programs set in column 15.
  Table2<int16_t, kMaxFieldsCapacity + 1, 17> FieldTable;
  Table1<std::string, kMaxFieldsCapacity> FieldTitle;
  Table1<std::string, kMaxFieldsCapacity> FieldEditSpec;
  Table1<std::string, kMaxFieldsCapacity> FieldRule;
  Table1<std::string, kMaxFieldsCapacity> FieldReserve;
  int16_t FieldTotal = 0;
  int16_t WidestField = 0;
  int16_t ScreenRecordLength = 0;
  int16_t FirstDataField = 0;
  int16_t FirstDataLength = 0;
  float KeyLength = 0;
  std::string ScreenFileName;
  std::string ControlFileName;
  std::string IndexFileName;
  int16_t DerivedScreenFlag = 0;
  std::string BaseScreenFileName;

  // ---- work fields: data and index files ----------------------------------
  std::string DataFileName;
  Table1<std::string, kMaxFieldsCapacity> FieldValue;
  int16_t SortFieldLength = 0;
  int16_t RecordCount = 0;
  int16_t BlockCount = 0;
  int16_t KeysPerBlock = 0;
  int16_t NextRecord = 0;
  int16_t KeyCount = 0;
  Table1<int16_t, kMaxBlocks> FirstRecord;
  Table1<int16_t, kMaxBlocks> KeysInBlock;
  Table1<int16_t, kMaxBlocks> NextBlock;
  Table1<std::string, kMaxBlocks> HighKey;
  int16_t LoadedBlock = 0;
  int16_t LoadedKeys = 0;
  Table1<int16_t, kMaxBlockKeys> EntryRecord;
  Table1<std::string, kMaxBlockKeys> EntryKey;
  int16_t IndexPosition = 0;
  bool BlockDirty = false;

  // The designers' and data-entry programs' own work fields are added by
  // the programs that own them.
};

}  // namespace orbit
