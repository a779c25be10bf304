// Fuzz targets of the installation's files: PARM.SYS, the keyword lists,
// the administration files and the large-symbol file.
#include "common/admin_files.h"
#include "common/prologue.h"
#include "common/symbol_file.h"
#include "fuzz/fuzz.h"
#include "common/keyword_file.h"
#include "main/keywords.h"
#include "main/orbit1.h"
#include "common/system_parameters.h"
#include "main/sysparams.h"

namespace orbit::fuzz {

// The input goes to p1, the file, p2, the file and p3. Only p2 and p3 are compared, so a text
// changed by the first writing is no failure. Each starts from the defaults, so no value slips
// from one to the next by itself.
void FuzzParmSys(std::string_view input) {
  World w;
  w.Put("A:PARM.SYS", input);
  SystemParameters p1 = DefaultSystemParameters(w.settings);
  ReadParmSys(w.rt, "A:PARM.SYS", p1);
  // What is written reads back alike, after one round that settles the
  // texts an unquoted item may hold.
  Expect(WriteParmSys(w.rt, "A:PARM.SYS", p1) == 0, "PARM.SYS is written");
  SystemParameters p2 = DefaultSystemParameters(w.settings);
  // The count is demanded only here: the first read takes arbitrary bytes, but a file the writer
  // made must be complete.
  Expect(ReadParmSys(w.rt, "A:PARM.SYS", p2) == 15, "all fifteen items read back");
  Expect(WriteParmSys(w.rt, "A:PARM.SYS", p2) == 0, "PARM.SYS is written again");
  SystemParameters p3 = DefaultSystemParameters(w.settings);
  ReadParmSys(w.rt, "A:PARM.SYS", p3);
  Expect(ParmSysText(p2) == ParmSysText(p3), "PARM.SYS reads back as written");
}

void FuzzKeywordList(std::string_view input) {
  World w;
  w.Put("A:COMLIST.LST", input);
  std::vector<KeywordEntry> rows;
  const int n = ReadKeywordList(w.rt, "A:COMLIST.LST", rows);
  Expect(n == static_cast<int>(rows.size()) && n <= kKeywordRows, "at most 80 keywords");
  // The filled table is not checked; both levels are run only to show that rows from any input can
  // be taken.
  for (int level : {1, 3}) {
    Orbit1State st;
    st.params.ExperienceLevel = level;
    FillKeywordTable(w.rt.cb, st, rows);
  }
  Expect(WriteKeywordList(w.rt, "A:COMLIST.LST", rows) == 0, "the list is written");
  std::vector<KeywordEntry> again;
  ReadKeywordList(w.rt, "A:COMLIST.LST", again);
  // Must come before the loop, which indexes the second list by the size of the first.
  Expect(again.size() == rows.size(), "every keyword reads back");
  for (size_t k = 0; k < rows.size(); ++k)
    Expect(KeywordRecordBytes(again[k]) == KeywordRecordBytes(rows[k]),
           "a keyword reads back as written");
}

void FuzzAdminFiles(std::string_view input) {
  std::vector<std::string_view> parts = Parts(input, 2);
  World w;
  w.Put(ScreenAdmName(w.rt.cb), parts[0]);
  w.Put(FormAdmName(w.rt.cb), parts[1]);
  for (const std::string& file : {ScreenAdmName(w.rt.cb), FormAdmName(w.rt.cb)}) {
    std::vector<AdminRecord> list = ReadAdminList(w.rt, file);
    for (AdminRecord& r : list) {
      Expect(r.ToBytes().size() == 80, "a record is 80 bytes");
      SetAdminRecordDrive(w.rt.cb, r);
    }
  }
  // Looked up before the rename, because both outcomes are judged by it: a rename that succeeds
  // must leave TEST to be found, and one that fails is right only if DEMO was absent.
  const int found = FindAccessName(w.rt, "DEMO");
  if (RenameAccessName(w.rt, "DEMO", "TEST", ScreenAdmName(w.rt.cb))) {
    Expect(FindAccessName(w.rt, "TEST") > 0, "a renamed access name is found");
  } else {
    Expect(found == 0, "an access name found is renamed");
  }
  // Runs the form list in the other direction; either result is accepted.
  RenameAccessName(w.rt, "TEST", "DEMO", FormAdmName(w.rt.cb));
}

void FuzzSymbolFile(std::string_view input) {
  // Two bytes each for SymbolWidth and SymbolHeight, then the file.
  if (input.size() < 4) return;
  World w;
  // Low byte first: bytes 10 01 in hex give 272, and FF FF gives -1, so zero and negative sizes
  // reach the reader too.
  auto int16 = [&](size_t at) {
    return static_cast<int16_t>(static_cast<unsigned char>(input[at]) |
                                (static_cast<unsigned char>(input[at + 1]) << 8));
  };
  w.rt.cb.SymbolWidth = int16(0);
  w.rt.cb.SymbolHeight = int16(2);
  // The sizes are set before this, since the file name and the reader both draw on the common
  // block.
  w.Put(SymbolFileName(w.rt.cb), input.substr(4));
  SymbolGlyphSet glyphs;
  if (ReadSymbolFile(w.rt, glyphs) != 0) return;
  Expect(WriteSymbolRecords(w.rt, glyphs) == 0, "the glyphs are written");
  SymbolGlyphSet again;
  // A single round must be exact here, with the same sizes still set.
  Expect(ReadSymbolFile(w.rt, again) == 0 && again == glyphs, "the glyphs read back");
}

}  // namespace orbit::fuzz
