// The report-procedure file NAME.PRC: up to five report lines that the
// report program runs one after the other. This module owns the format;
// LAYPROC writes it, RPTMAIN reads it.
//
// A sequential text file, no header, one line per report line in order,
// at most five lines. Each line holds four fields, each a text in double
// quotes with its full width (blanks kept), separated by commas, ending
// with carriage return and line feed:
//
//   view/screen name     10  drive letter, ":", name (<= 8), blank-padded
//   selection table      10  the same form, or 10 blanks (no table)
//   output option         6  D display, P printer, W wide print, each
//                            optionally ";F" (through the view's form),
//                            e.g. "P-2;F ", blank-padded
//   instruction           1  "M" master, "A" alternate view screen,
//                            "B" build multi file, or a blank
//
//   "A:CUSTOMER","A:OVERDUE ","P-2;F ","M"<CR><LF>
//
// A procedure with no lines has no file: it is deleted instead.
//
// The module also reads what a procedure relies on in a selection table
// (NAME.SEL, 170-byte records): in record 1, from character 11 on, a field
// ending with the character 255, then the screen file name the table
// selects from ("d:NAME.SCR"), also ending with the character 255.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace orbit {

constexpr int kProcedureLinesMax = 5;
constexpr int kProcedureNameWidth = 10;
constexpr int kProcedureOptionWidth = 6;
constexpr int kProcedureInstructionWidth = 1;
constexpr int kSelectionHeaderRecordLength = 170;

// One report line, each field at its full width.
struct ProcedureLine {
  std::string view;         // 10
  std::string table;        // 10, blanks for none
  std::string option;       // 6
  std::string instruction;  // 1
};

// A line with every field padded (or cut) to its width.
ProcedureLine PaddedLine(ProcedureLine line);
// The file's text for the lines (empty for none).
std::string EncodeProcedure(const std::vector<ProcedureLine>& lines);

// Reads up to five lines of `name` (a host name as Files opens it) on
// `channel`; reading stops at the end of the file or at a read or open
// error, keeping the lines read so far. Returns the open error or 0.
int ReadProcedureFile(Files& files, int channel, std::string_view name,
                      std::vector<ProcedureLine>& lines);
// Writes the lines, replacing any earlier file; no lines delete it (a
// failed delete is ignored). Returns 0 or the write error.
// LAYPROC writes the lines it saves under the procedure's staged name
// (StagedFileName, "C:NAME.$RC"); DESIGN makes them the procedure's file
// with its registration, so that the two change together or neither.
int WriteProcedureFile(Files& files, std::string_view name, const std::vector<ProcedureLine>& lines);

// The screen file name in record 1 of a selection table: the text between
// the first character 255 from character 11 on and a second one at least
// two characters later. False when record 1 has no such field.
bool SelectionTableScreen(std::string_view record1, std::string* screen);
// Reads record 1 of the selection table `name` on `channel` (closed
// again) and gives its screen file name; false when the file is missing,
// unreadable or has no such field.
bool ReadSelectionTableScreen(Files& files, int channel, std::string_view name,
                              std::string* screen);

}  // namespace orbit
