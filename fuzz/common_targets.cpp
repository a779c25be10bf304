// Fuzz targets of the report procedures' files: the procedure file .PRC
// (with the screen name a procedure takes from a selection table's record
// 1) and the relation file .CTR.
#include "common/procedure_file.h"
#include "common/relation_file.h"
#include "fuzz/fuzz.h"

namespace orbit::fuzz {

namespace {

constexpr int kChannel = 12;

std::string LinesText(const std::vector<ProcedureLine>& lines) {
  std::string s;
  for (const ProcedureLine& l : lines) s += l.view + "|" + l.table + "|" + l.option + "|" + l.instruction + "\n";
  return s;
}

std::string RelationText(const RelationFile& f) {
  std::string s = std::to_string(f.header.count) + "\n";
  for (size_t j = 1; j <= f.lines.size(); ++j)
    s += EncodeRelationRecord(f.lines[j - 1], static_cast<int>(j)) + "\n";
  return s;
}

}  // namespace

void FuzzProcedureFile(std::string_view input) {
  // NAME.PRC, then record 1 of a selection table after the separator.
  std::vector<std::string_view> parts = Parts(input, 2);
  World w;
  w.Put("C:FUZZ.PRC", parts[0]);
  std::vector<ProcedureLine> p1;
  Expect(ReadProcedureFile(w.files, kChannel, "C:FUZZ.PRC", p1) == 0, "the file opens");
  Expect(p1.size() <= kProcedureLinesMax, "at most five lines");
  for (const ProcedureLine& l : p1)
    Expect(l.view.size() == kProcedureNameWidth && l.table.size() == kProcedureNameWidth &&
               l.option.size() == kProcedureOptionWidth &&
               l.instruction.size() == kProcedureInstructionWidth,
           "every field at its width");
  // What is written reads back alike, after one round that settles the
  // texts an item may hold.
  Expect(WriteProcedureFile(w.files, "C:FUZZ.PRC", p1) == 0, "the procedure is written");
  std::vector<ProcedureLine> p2, p3;
  ReadProcedureFile(w.files, kChannel, "C:FUZZ.PRC", p2);
  Expect(p2.size() == p1.size(), "every line reads back");
  Expect(WriteProcedureFile(w.files, "C:FUZZ.PRC", p2) == 0, "the procedure is written again");
  ReadProcedureFile(w.files, kChannel, "C:FUZZ.PRC", p3);
  Expect(LinesText(p3) == LinesText(p2), "a procedure reads back as written");

  w.Put("C:FUZZ.SEL", parts[1]);
  std::string screen;
  const bool named = ReadSelectionTableScreen(w.files, kChannel, "C:FUZZ.SEL", &screen);
  std::string direct;
  const bool parsed = SelectionTableScreen(parts[1].substr(0, kSelectionHeaderRecordLength), &direct);
  Expect(!named || (parsed && direct == screen), "record 1 names the screen the file read gives");
}

void FuzzRelationFile(std::string_view input) {
  World w;
  w.Put("C:FUZZ.CTR", input);
  RelationFile f1;
  if (ReadRelationFile(w.files, kChannel, "C:FUZZ.CTR", f1) != RelationRead::kOk) return;
  Expect(f1.header.count > 0 && f1.header.count <= kRelationLinesMax &&
             f1.lines.size() == static_cast<size_t>(f1.header.count),
         "a valid file has one to eight lines");
  // Written, the lines read back alike (after one round that drops what a
  // line does not store).
  Expect(WriteRelationFile(w.files, kChannel, "C:FUZZ.CTR", f1.lines) == 0, "the file is written");
  RelationFile f2, f3;
  Expect(ReadRelationFile(w.files, kChannel, "C:FUZZ.CTR", f2) == RelationRead::kOk,
         "a written relation file reads");
  Expect(f2.lines.size() == f1.lines.size(), "every line reads back");
  Expect(WriteRelationFile(w.files, kChannel, "C:FUZZ.CTR", f2.lines) == 0, "the file is written again");
  Expect(ReadRelationFile(w.files, kChannel, "C:FUZZ.CTR", f3) == RelationRead::kOk,
         "a relation file written again reads");
  Expect(RelationText(f3) == RelationText(f2), "a relation file reads back as written");
  // The mark of a multi-record run goes into record 1 and reads back.
  std::string record1 = EncodeRelationRecord(f2.lines[0], 1, &f2.header);
  SetRelationMark(record1, "C:MARKED  ");
  Expect(DecodeRelationHeader(record1).mark == "C:MARKED  ", "the mark reads back");
  Expect(IsValidRelationRecord1(record1), "a marked record 1 stays valid");
}

}  // namespace orbit::fuzz
