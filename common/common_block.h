// The common block: the one record of shared variables that every program
// of the family sees and that survives every chain. System fields come
// first, in their declaration order, then the work fields, grouped by the
// program or module that owns them, each group in its own header. Code
// writes every field as cb.FieldName, whatever its group.
#pragma once

#include <cstdint>
#include <string>

#include "common/table.h"
#include "common/work_application.h"
#include "common/work_datafile.h"
#include "common/work_definition.h"
#include "common/work_design.h"
#include "common/work_entry.h"
#include "common/work_multi.h"
#include "common/work_query.h"
#include "common/work_sort.h"

namespace orbit {

constexpr int kHelpIndexCapacity = 200;

// The system fields, in declaration order. Defaults are set by ORBIT1 at
// every start (SetCommonDefaults).
struct SystemFields {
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
  // 1 once ORBIT1 has shown the welcome screen in this session; STARTUP
  // clears it, ORBIT1 sets and reads it ([session] welcome = first).
  int16_t WelcomeShown = 0;
  int16_t ExperienceLevel = 0;
  int16_t TableSizeBase = 0;
  int16_t ProcedureCountLimit = 0;
  Table1<std::string, 3> UserNotes;
};

// The whole block: the system fields first, then the work fields of each
// owner.
struct CommonBlock : SystemFields,
                     DefinitionWork,
                     DataFileWork,
                     DesignWork,
                     EntryWork,
                     QueryWork,
                     SortWork,
                     MultiWork,
                     ApplicationWork {};

}  // namespace orbit
