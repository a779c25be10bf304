// Fuzz targets: one entry function per reader of stored or typed input.
// Each takes any bytes and must neither crash nor hang nor break the
// reader's own promises (a file written back reads back alike, a rebuilt
// family checks clean); a broken promise throws FuzzFailure.
//
// The same entry functions serve libFuzzer (fuzz/driver/, built by
// scripts/fuzz.sh with clang and the sanitizers) and the suite, which runs
// every seed of fuzz/corpus/<target>/ through them with the normal
// compiler (tests/unit/fuzz/).
//
// Inputs that hold several files separate them with kPartSeparator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"
#include "platform/headless_console.h"
#include "platform/host_io.h"

namespace orbit::fuzz {

using Entry = void (*)(std::string_view input);

struct Target {
  const char* name;  // also the folder of its seeds and the fuzzer's name
  Entry run;
};

// Every target, in a constant table.
const std::vector<Target>& Targets();
const Target* FindTarget(std::string_view name);
// Runs one input; a program's wait for more keys than the console holds
// ends the input quietly. FuzzFailure and every other exception pass.
void RunInput(const Target& target, std::string_view input);

// A promise of a reader that an input broke.
struct FuzzFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};
void Expect(bool holds, const std::string& what);

// Four group-separator bytes between the files of one input.
constexpr std::string_view kPartSeparator = "\x1d\x1d\x1d\x1d";
// The input cut at the separators, padded with empty parts to `count`;
// the last part takes the rest.
std::vector<std::string_view> Parts(std::string_view input, size_t count);

// A whole runtime whose files live in memory: drives A, B and C are empty
// folders of a temporary home made once per process (names resolve on the
// host, without looking for links), every file is in `io`. The console
// holds `keys` Enter keys for messages that wait; a program that asks for
// more ends by KeysExhausted, which the targets catch.
struct World {
  explicit World(int keys = 8);
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Puts a file "B:NAME.EXT" (stored name) into memory.
  void Put(std::string_view stored_name, std::string_view content);
  // The content of a file, or null when it does not exist.
  const std::string* Get(std::string_view stored_name);

  static const std::filesystem::path& Home();

  MemoryIo io;
  HeadlessConsole con;
  Drives drives;
  Files files;
  Clock clock;
  Printers printers;
  Settings settings;
  Runtime rt;
};

// A screen definition for targets that need one: a text item, then data
// fields of the lengths given (the first is the key), the last numeric.
// Written as the screen file `stored_name` in `w` and loaded into its
// common block (keys numbered, lengths computed).
void LoadFixedScreen(World& w, std::string_view stored_name, const std::vector<int>& lengths);

// ---- the entry functions --------------------------------------------------
void FuzzItems(std::string_view input);
void FuzzParmSys(std::string_view input);
void FuzzScreenFile(std::string_view input);
void FuzzControlFile(std::string_view input);
void FuzzFamily(std::string_view input);
void FuzzAdminFiles(std::string_view input);
void FuzzKeywordList(std::string_view input);
void FuzzSymbolFile(std::string_view input);
void FuzzSettings(std::string_view input);
void FuzzKeyScript(std::string_view input);
void FuzzCsvImport(std::string_view input);
void FuzzFormFile(std::string_view input);
void FuzzPrinterText(std::string_view input);
void FuzzIndexLog(std::string_view input);
void FuzzQuery(std::string_view input);
void FuzzScreenSource(std::string_view input);
void FuzzProcedureFile(std::string_view input);
void FuzzRelationFile(std::string_view input);
void FuzzSelectionTable(std::string_view input);
void FuzzSqlNumber(std::string_view input);

}  // namespace orbit::fuzz
