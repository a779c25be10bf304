// Fuzz target of the CSV import (`orbit file import`): the CSV reader, the
// conversion to PC text and the import into a family on the host.
#include <fstream>
#include <sstream>
#include <system_error>

#include "definition/definition.h"
#include "fuzz/fuzz.h"
#include "tools/csv.h"
#include "tools/file_tool.h"
#include "tools/tool_session.h"

namespace orbit::fuzz {

namespace fs = std::filesystem;

namespace {

// Rows without the ones a writer cannot tell from an empty line.
std::vector<std::vector<std::string>> Written(const std::vector<CsvRow>& rows) {
  std::vector<std::vector<std::string>> out;
  for (const CsvRow& r : rows)
    if (!(r.fields.size() == 1 && r.fields[0].empty())) out.push_back(r.fields);
  return out;
}

void WriteHost(const fs::path& p, std::string_view content) {
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(content.data(),
                                                             static_cast<std::streamsize>(content.size()));
}

// The folder of the import: a screen of a key, a text and a numeric field.
const fs::path& ImportFolder() {
  static const fs::path folder = [] {
    fs::path f = World::Home() / "IMPORT";
    std::error_code ec;
    fs::create_directories(f, ec);
    World w;
    LoadFixedScreen(w, "B:FUZZ.SCR", {6, 10, 8});
    WriteHost(f / "FUZZ.SCR", *w.Get("B:FUZZ.SCR"));
    // Syncing to the disk guards against power loss, not what a fuzzer
    // looks for, and would cost most of each input's time.
    ToolSettings().Set("files", "durable", "no");
    return f;
  }();
  return folder;
}

}  // namespace

void FuzzCsvImport(std::string_view input) {
  std::vector<CsvRow> rows;
  int line = 0;
  std::string why;
  if (!ParseCsv(input, rows, &line, &why)) return;
  std::string text;
  for (const CsvRow& r : rows) {
    text += CsvLine(r.fields);
    for (const std::string& f : r.fields) {
      std::string codes;
      Utf8ToPcText(f, codes, &why);
    }
  }
  std::vector<CsvRow> again;
  Expect(ParseCsv(text, again, &line, &why), "written CSV reads: " + why);
  Expect(Written(again) == Written(rows), "CSV reads back as written");

  // Imported into a new family twice (the second time leaving out the rows
  // whose keys are there now); the family checks clean and exports every
  // record.
  const fs::path folder = ImportFolder();
  std::error_code ec;
  for (const char* f : {"FUZZ.DAT", "FUZZ.IND", "FUZZ.CTL"}) fs::remove(folder / f, ec);
  WriteHost(folder / "FUZZ.CSV", input);
  int total = 0;
  for (int round = 0; round < 2; ++round) {
    int added = 0;
    std::string error;
    ImportOptions options;
    options.skip_bad = round > 0;
    if (ImportCsv(folder / "FUZZ.SCR", folder / "FUZZ.CSV", &error, &added, options) != 0) return;
    total += added;
    std::vector<std::string> faults;
    Expect(CheckFamilyFiles(folder / "FUZZ.SCR", &faults, &error) == 0,
           "an imported family checks clean: " + (faults.empty() ? error : faults.front()));
  }
  std::ostringstream out;
  int exported = 0;
  std::string error;
  Expect(ExportCsv(folder / "FUZZ.SCR", out, &error, &exported) == 0 && exported == total,
         "every imported record is exported");
}

}  // namespace orbit::fuzz
