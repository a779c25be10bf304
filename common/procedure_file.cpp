/*
 * Stores a procedure as text, four quoted items to a line, and separately extracts a screen name
 * from the first record of a selection table. Lines go through the same padding when written and
 * when read, and both directions stop at the same maximum number of lines. The reading functions
 * use the caller's channel, closing it before they open their file and again when done.
 */
#include "common/procedure_file.h"

#include "common/text.h"

namespace orbit {

namespace {

constexpr char kFieldEnd = static_cast<char>(255);
constexpr size_t kHeaderFieldStart = 10;  // character 11

}  // namespace

ProcedureLine PaddedLine(ProcedureLine line) {
  line.view = Padded(line.view, kProcedureNameWidth);
  line.table = Padded(line.table, kProcedureNameWidth);
  line.option = Padded(line.option, kProcedureOptionWidth);
  line.instruction = Padded(line.instruction, kProcedureInstructionWidth);
  return line;
}

std::string EncodeProcedure(const std::vector<ProcedureLine>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size() && i < kProcedureLinesMax; ++i) {
    const ProcedureLine l = PaddedLine(lines[i]);
    text += QuoteItem(l.view) + "," + QuoteItem(l.table) + "," + QuoteItem(l.option) + "," +
            QuoteItem(l.instruction) + "\r\n";
  }
  return text;
}

int ReadProcedureFile(Files& files, int channel, std::string_view name,
                      std::vector<ProcedureLine>& lines) {
  lines.clear();
  files.Close(channel);
  const int error = files.OpenInput(channel, name);
  if (error != 0) return error;
  while (lines.size() < kProcedureLinesMax && !files.AtEnd(channel)) {
    ProcedureLine l;
    // The items are read in file order, stopping at the first failure. An incomplete last line is
    // dropped, the lines before it are kept, and the result is still 0.
    if (files.ReadItem(channel, l.view) != 0 || files.ReadItem(channel, l.table) != 0 ||
        files.ReadItem(channel, l.option) != 0 || files.ReadItem(channel, l.instruction) != 0)
      break;
    lines.push_back(PaddedLine(l));
  }
  files.Close(channel);
  return 0;
}

int WriteProcedureFile(Files& files, std::string_view name, const std::vector<ProcedureLine>& lines) {
  // A procedure without lines is represented by having no file, so an existing one is removed.
  if (lines.empty()) {
    if (files.Exists(name)) files.Kill(name);
    return 0;
  }
  return files.ReplaceWhole(name, EncodeProcedure(lines));
}

bool SelectionTableScreen(std::string_view record1, std::string* screen) {
  if (record1.size() <= kHeaderFieldStart) return false;
  const size_t first = record1.find(kFieldEnd, kHeaderFieldStart);
  if (first == std::string_view::npos) return false;
  // Starting two past the first mark guarantees at least one character between the marks: marks at
  // offsets 14 and 23 give the eight characters 15 to 22.
  const size_t second = record1.find(kFieldEnd, first + 2);
  if (second == std::string_view::npos) return false;
  *screen = std::string(record1.substr(first + 1, second - first - 1));
  return true;
}

bool ReadSelectionTableScreen(Files& files, int channel, std::string_view name,
                              std::string* screen) {
  files.Close(channel);
  if (files.OpenRandomExisting(channel, name, kSelectionHeaderRecordLength) != 0) return false;
  std::string rec;
  // The outcome is held so that the channel is closed on failure too; *screen is then left
  // unchanged.
  const bool ok = files.GetRecord(channel, 1, rec) == 0 && SelectionTableScreen(rec, screen);
  files.Close(channel);
  return ok;
}

}  // namespace orbit
