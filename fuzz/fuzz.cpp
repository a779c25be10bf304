/*
 * Holds the table of targets, runs one of them on an input and supplies the in-memory runtime they
 * share as a fixture. A driver looks a target up once with FindTarget and passes each input to
 * RunInput. A target that needs a runtime builds a World, puts its input there as files, calls the
 * readers and states its promises through Expect, whose exception passes through RunInput to the
 * driver. The home folder is shared by every World of the process, while file contents belong to
 * one World.
 */
#include "fuzz/fuzz.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "datafile/family.h"
#include "definition/definition.h"
#include "main/orbit1.h"
#include "platform/password.h"

namespace orbit::fuzz {

namespace fs = std::filesystem;

const std::vector<Target>& Targets() {
  static const std::vector<Target> targets = {
      {"items", FuzzItems},
      {"parm_sys", FuzzParmSys},
      {"screen_file", FuzzScreenFile},
      {"control_file", FuzzControlFile},
      {"family", FuzzFamily},
      {"admin_files", FuzzAdminFiles},
      {"keyword_list", FuzzKeywordList},
      {"symbol_file", FuzzSymbolFile},
      {"settings", FuzzSettings},
      {"key_script", FuzzKeyScript},
      {"csv_import", FuzzCsvImport},
      {"form_file", FuzzFormFile},
      {"index_log", FuzzIndexLog},
      {"query", FuzzQuery},
      {"screen_source", FuzzScreenSource},
      {"procedure_file", FuzzProcedureFile},
      {"relation_file", FuzzRelationFile},
      {"selection_table", FuzzSelectionTable},
      {"printer_text", FuzzPrinterText},
      {"sql_number", FuzzSqlNumber},
  };
  return targets;
}

// Returns null for an unknown name. The pointer refers into the static table, so it stays good for
// later inputs and the caller may keep it.
const Target* FindTarget(std::string_view name) {
  for (const Target& t : Targets())
    if (name == t.name) return &t;
  return nullptr;
}

// An input that runs out of keys counts as passed, and the checks that the target had still to
// make are not run.
void RunInput(const Target& target, std::string_view input) {
  try {
    target.run(input);
  } catch (const KeysExhausted&) {
  }
}

void Expect(bool holds, const std::string& what) {
  if (!holds) throw FuzzFailure(what);
}

std::vector<std::string_view> Parts(std::string_view input, size_t count) {
  std::vector<std::string_view> parts;
  // Cuts at most count - 1 times, so with count 2 a text of a, b and c between separators gives a,
  // then b and c with their separator still inside.
  while (parts.size() + 1 < count) {
    size_t at = input.find(kPartSeparator);
    if (at == std::string_view::npos) break;
    parts.push_back(input.substr(0, at));
    input.remove_prefix(at + kPartSeparator.size());
  }
  parts.push_back(input);
  while (parts.size() < count) parts.emplace_back();
  return parts;
}

namespace {

// The temporary home with its empty drive folders, removed at exit.
struct FuzzHome {
  fs::path path;
  FuzzHome() {
    std::error_code ec;
    // The process id keeps fuzzers running side by side from sharing, and at exit removing, one
    // folder.
    path = fs::temp_directory_path(ec) / ("orbit-fuzz-" + std::to_string(::getpid()));
    for (const char* d : {"A", "B", "C"}) fs::create_directories(path / d, ec);
  }
  ~FuzzHome() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

}  // namespace

const fs::path& World::Home() {
  static FuzzHome home;
  return home.path;
}

// Members are built in the order World declares them: files needs drives and io, and rt takes
// nearly all the others, so rt must stay last.
World::World(int keys)
    : io({Home(), Home() / "A", Home() / "B", Home() / "C"}),
      drives(Home()),
      files(drives, &io),
      printers(Home()),
      rt(con, drives, files, clock, printers, settings) {
  // Files may grow to a size a fuzzer's memory allows.
  io.SetMaxFileSize(int64_t{64} << 20);
  // Every file lives in memory, where there are no symbolic links; looking
  // for links on the host would only cost system calls at each name.
  for (char letter : {'A', 'B', 'C'}) drives.SetLinksAllowed(letter, true);
  // A fixed time makes an input give the same run each time; it agrees with the time at the end of
  // ParmString below.
  clock.Fix("2026-12-22 10:30:00");
  SetPasswordCost(1);  // a password protected per input, at the least cost
  SetCommonDefaults(rt.cb);
  rt.cb.ChainCode = 0;
  rt.cb.ParmString = "BLACKBLUE GREENCYAN RED  MAGENBROWNWHITELINESCOLOR????10:30:00";
  rt.program = "FUZZ";
  // A negative count becomes zero, since cast to size_t it would ask for a huge vector.
  std::vector<Key> enters(static_cast<size_t>(std::max(keys, 0)), Key::Char(chr::kEnter));
  con.AddKeys(enters);
}

void World::Put(std::string_view stored_name, std::string_view content) {
  Drives::Resolved r = drives.Resolve(stored_name);
  // A name that does not resolve is dropped without a word; a file already held under the path is
  // replaced.
  if (r.error == 0) io.files()[r.path] = std::string(content);
}

const std::string* World::Get(std::string_view stored_name) {
  Drives::Resolved r = drives.Resolve(stored_name);
  if (r.error != 0) return nullptr;
  auto it = io.files().find(r.path);
  return it == io.files().end() ? nullptr : &it->second;
}

void LoadFixedScreen(World& w, std::string_view stored_name, const std::vector<int>& lengths) {
  CommonBlock& cb = w.rt.cb;
  std::string text;
  ScreenFileEntry title;
  title.number[0] = 1;  // row
  title.number[1] = 2;  // column
  title.text[0] = "FUZZ";
  text += ScreenFileEntryText(title);
  for (size_t k = 0; k < lengths.size(); ++k) {
    ScreenFileEntry e;
    // Fields stand one to a row below the title: lengths 6, 10, 8 give F1: to F3: on rows 3, 4 and
    // 5.
    e.number[0] = static_cast<int16_t>(k + 3);
    e.number[1] = 2;
    e.number[2] = static_cast<int16_t>(lengths[k]);
    e.text[0] = "F" + std::to_string(k + 1) + ":";
    if (k + 1 == lengths.size()) e.text[1] = std::string(1, '+') + std::string(1, 'Q');
    text += ScreenFileEntryText(e);
  }
  w.Put(stored_name, text);
  // LoadScreen is given no file name, so the names must be in the common block first; numbering
  // and lengths then work on the loaded fields.
  SetFamilyNames(cb, stored_name);
  LoadScreen(w.rt, kLoadWhole, nullptr);
  NumberKeysAndOffsets(cb);
  ComputeLengths(w.rt);
}

}  // namespace orbit::fuzz
