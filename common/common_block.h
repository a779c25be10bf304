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

// The system fields, in declaration order. ORBIT1 gives them their
// defaults at every start (SetCommonDefaults) and its start-up and system
// parameters set the installation's values (main/orbit1.cpp,
// main/sysparams.cpp); unless a comment names another writer, ORBIT1 is
// the only one (the tools' sessions set up a block of their own,
// tools/tool_session.h). Each comment says who reads the field.
struct SystemFields {
  // What the next program is to do (common/chain_codes.h); written by every
  // program before it chains, read by the prologue and the program chained.
  int16_t ChainCode = 0;
  // Drives of the administration and tutorial files and of the programs;
  // the prologue makes them path prefixes (drive and WorkDirectory); read
  // by the chains, the administration files and the file names.
  std::string AdminDrive;
  std::string ProgramDrive;
  // The current user access name (4 characters); written by ORBIT1's access
  // prompt and main menu, read by the designers, data entry and the report
  // programs.
  std::string AccessName;
  // The option a designer leaves for the program it chains ("1", "2", "7",
  // "8", "E"); written by the designers and DESIGN, read by DESIGN.
  std::string DesignExitOption;
  // Last scan line of the text cursor; read by the line editor and GetKey.
  int16_t CursorStopLine = 0;
  // Rows of the message line and of the key line; read by every screen.
  int16_t MessageRow = 0;
  int16_t KeyLineRow = 0;
  // Keys per index block of a new control file; read by the data-file
  // module.
  int16_t KeysPerBlockDefault = 0;
  // Input of the start-up size rule; read by the data-file module's index
  // blocks.
  float FillFactor = 0;
  // Result of the size rule; nothing reads it.
  int16_t MaxIndexKeys = 0;
  // Words of an index or tutorial record (2 x 255 = 510 bytes); read by the
  // data-file module, the sort set-up and the tools.
  int16_t IndexRecordWords = 0;
  // Set by the size rule; nothing reads it.
  int16_t IndexBlockSize = 0;
  // Highest character code typed text may hold; read by the line editor
  // and the definition's range wildcards.
  int16_t MaxInputCharCode = 0;
  // Tolerance of numeric comparisons; read by the query evaluation.
  double NumericTolerance = 0;
  // Integer attributes per field-table entry (17); nothing reads it.
  int16_t FieldTableColumns = 0;
  // Not 0: the consistency check also checks attributes; read by
  // ConsistencyCheck.
  int16_t DesignSwitch = 0;
  // Most fields of one screen; read by the definition module, LAYSUB,
  // DESIGN and the entry status line.
  int16_t MaxFields = 0;
  // The case translation (common/text.h, UpperCased) and, in
  // UpperAlphabet, the drive letters and the large symbols' characters;
  // read by every upper-casing, the symbol file and the report.
  std::string UpperAlphabet;
  std::string LowerAlphabet;
  // "READ WRITE" and "NORMALBRIGHTHIDDEN"; nothing reads them.
  std::string AccessModeNames;
  std::string VideoAttributeNames;
  // Packed display parameters: colour names, MONO or COLOR, the default
  // access name, the session's start time; written by ORBIT1, read by
  // IsMonochrome and the access prompt.
  std::string ParmString;
  // Carried for the sibling programs; nothing here reads it.
  Table1<int16_t, 9> FunctionKeyTable;
  // Panel title carried for the sibling programs; nothing here reads it.
  std::string PanelTitleDataEntry;
  // The same.
  std::string PanelTitleDesign;
  // (option, 1 program diskette less one / 2 the option's ChainCode) of
  // the main menu's options 1-7; read by the main menu's diskette prompt.
  Table2<int16_t, 7, 2> ProgramDiskTable;
  // Panel titles carried for the sibling programs; nothing here reads them.
  std::string PanelTitleUtilities;
  std::string PanelTitleMultiReport;
  // (row, 1 symbol/2 name/3 use flag) of the keyword list in use; written
  // by ORBIT1's keyword loader and editor, read by every command prompt
  // (rows named in common/keyword_rows.h).
  Table2<std::string, 80, 3> KeywordTable;
  // "SINGLE" or "MULTI ": the programs on one diskette or several; read by
  // ORBIT1's diskette prompts and the keyword list's loader.
  std::string ProgramDisks;
  // The element of SharedStrings that carries the procedure descriptor (30);
  // read by DESIGN and LAYPROC.
  int16_t ProcedureSlot = 0;
  // The printer chosen (1-3) and the device of each; PrinterId is also
  // written by the print questions (the keyword list's, PANQRY's,
  // RPTMAIN's); read by every print.
  int16_t PrinterId = 0;
  Table1<std::string, 3> PrinterDevice;
  // Large-symbol glyphs held while program diskettes are swapped, and
  // whether they are (0 no, 1 held, 2 failed or written out); written by
  // the main menu's diskette prompt, read by it and the report.
  Table1<std::string, 36> SymbolGlyphs;
  int16_t SymbolsState = 0;
  // Highest record number of a data file; read by the data-file module.
  float MaxRecordNumber = 0;
  // Limits of queries and sorts: 2 grouping entries, 3 parenthesis sets, 4
  // conditions (1 has no reader); read by the query and sort set-up and
  // the query evaluation.
  Table1<int16_t, 4> QueryLimits;
  // Printer lines per page; read by the listings, the reports and the
  // printouts.
  int16_t LinesPerPage = 0;
  // Last row of the working screen; read by the frame, the rule listing,
  // the sort set-up and the report view.
  int16_t ScreenRows = 0;
  // "OKI..." or "EPS...": the printer type's codes; read by the report and
  // the printouts.
  std::string PrinterType;
  // Columns and rows of a large symbol (7 or 5); read by the symbol file
  // and the report.
  int16_t SymbolWidth = 0;
  int16_t SymbolHeight = 0;
  // Field-type letters of numeric fields ("QI$"); read by the rule checks,
  // the record checks, the query and sort set-up and the update patterns.
  std::string NumericTypeCodes;
  // The six characters of the screen frame; read by the frame drawing and
  // the boxes of the designers and the look-up windows.
  std::string FrameHorizontal;
  std::string FrameVertical;
  std::string FrameTopLeft;
  std::string FrameTopRight;
  std::string FrameBottomLeft;
  std::string FrameBottomRight;
  // First and last text column and the screen's columns; read by every
  // screen.
  int16_t LeftMargin = 0;
  int16_t RightMargin = 0;
  int16_t ScreenWidth = 0;
  // Arithmetic and comparison operator characters; read by the rule checks
  // and the computations of data entry.
  std::string OperatorChars;
  // 2 when no frame is drawn (kFrameNone), else 0; read by the frame
  // drawing and the form window.
  int16_t FrameMode = 0;
  // Highest drive letter installed; read by the drive questions of DESIGN,
  // LAYFORM, the look-up visit and the access prompt.
  std::string LastDriveLetter;
  // The tutorial's screen layout: (1 row/2 col/3 len/4 label/5 offset,
  // field); written by the tutorial loader, read by help.
  Table2<int16_t, 5, 21> HelpFieldLayout;
  // HelpIndex: keys with record numbers, and at most two blocks (block, 1
  // first record/2 keys/3 next); written by the tutorial loader, read by
  // help's search.
  Table1<std::string, kHelpIndexCapacity> HelpIndexKey;
  Table1<int16_t, kHelpIndexCapacity> HelpIndexRecord;
  Table2<int16_t, 2, 3> HelpIndexBlock;
  // Entries of HelpIndex and its highest key; written by the tutorial
  // loader, read by help.
  int16_t HelpIndexCount = 0;
  std::string HelpLastKey;
  // The tutorial's data file, its number of fields (-1: no tutorial), record
  // length and key field; written by the tutorial loader, read by help and
  // HELP.
  std::string HelpDataFileName;
  int16_t HelpFieldCount = 0;
  int16_t HelpRecordLength = 0;
  int16_t HelpKeyField = 0;
  // Drive letter of the data disk (" ": not chosen yet); written by ORBIT1's
  // access prompt and system parameters, read wherever an application
  // file is named.
  std::string DataDriveLetter;
  // Folder inserted after the drive in every file name; read by the
  // prologue, the chains and the file names.
  std::string WorkDirectory;
  // The system password in its protected one-way form; read by the system
  // parameters' password question.
  std::string SystemPassword;
  // 1 when PANMAIN is chained for a single-file report; written by the main
  // menu, read by PANQRY.
  int16_t ReportEntry = 0;
  // 0 full main menu, 1 short; 11-13 the short menu's choice handed on;
  // written by STARTUP, the main menu and PANMAIN, read by the main menu
  // and PANMAIN.
  int16_t MenuStyle = 0;
  // 1 once ORBIT1 has shown the welcome screen in this session; STARTUP
  // clears it, ORBIT1 sets and reads it ([session] welcome = first).
  int16_t WelcomeShown = 0;
  // The user's experience level 1-5; written by the main menu before each
  // chain, read by the main menu, the keyword editor and LAYSUB.
  int16_t ExperienceLevel = 0;
  // Base count of the relation tables (8); read by LAYREL and PANMULTI's
  // relation marks.
  int16_t TableSizeBase = 0;
  // Most reports of one procedure (5); read by LAYPROC.
  int16_t ProcedureCountLimit = 0;
  // The three user-note lines; written and read by the notes (EditUserNotes).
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
