// Fuzz targets of the definition readers: screen files, form files and the
// readable screen sources of the shipped data.
#include "common/chain_codes.h"
#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/family_check.h"
#include "datafile/index_ops.h"
#include "definition/definition.h"
#include "definition/form_file.h"
#include "display/consistency.h"
#include "display/paint.h"
#include "fuzz/fuzz.h"
#include "tools/screen_source.h"

namespace orbit::fuzz {

namespace {

// The screen file text that a screen file loads to (texts and table).
std::string LoadedScreenText(std::string_view content) {
  World w;
  w.Put("B:FUZZ.SCR", content);
  SetFamilyNames(w.rt.cb, "B:FUZZ");
  if (LoadScreen(w.rt, kLoadWhole, nullptr) <= 0) return {};
  return ScreenFileText(w.rt.cb);
}

// A definition that the data-file routines take (as `orbit file` checks).
bool UsableForFiles(const CommonBlock& cb) {
  return cb.ScreenRecordLength >= 1 && cb.FirstDataField >= 1 &&
         cb.ScreenRecordLength <= MaxRecordNumberOf(cb) && EntriesPerRecord(cb) >= 1;
}

}  // namespace

void FuzzScreenFile(std::string_view input) {
  // Written back, a loaded screen reads back alike (after one round that
  // settles what a text may not hold).
  const std::string once = LoadedScreenText(input);
  if (!once.empty()) {
    const std::string twice = LoadedScreenText(once);
    Expect(LoadedScreenText(twice) == twice, "a screen file reads back as written");
  }

  for (int chain : {kChainDataEntry, kChainDesign, kChainLookupLoad}) {
    World w;
    CommonBlock& cb = w.rt.cb;
    cb.ChainCode = static_cast<int16_t>(chain);
    cb.DesignSwitch = 1;
    w.Put("B:FUZZ.SCR", input);
    SetFamilyNames(cb, "B:FUZZ");
    try {
      if (LoadScreen(w.rt, ScreenLoadFor(chain), nullptr) <= 0) continue;
      NumberKeysAndOffsets(cb);
      ComputeLengths(w.rt);
      PaintDefinition(w.rt, ContextOf(chain), PaintStyle::kScreen);
      PaintDefinition(w.rt, ContextOf(chain), PaintStyle::kReport);
      ConsistencyCheck(w.rt, ContextOf(chain),
                       chain == kChainDataEntry ? RuleCheck::kCheck : RuleCheck::kSkip);
    } catch (const KeysExhausted&) {
      continue;  // a message waited longer than the keys last
    }
    std::string record(input.substr(0, static_cast<size_t>(std::max<int>(cb.ScreenRecordLength, 0))));
    for (char& c : record) c = static_cast<char>('A' + static_cast<unsigned char>(c) % 26);
    for (int f = 0; f <= cb.FieldTotal + 1; ++f) FieldOfRecord(cb, f, record);
    RecordKey(cb, record);
    if (chain != kChainDataEntry || !UsableForFiles(cb)) continue;

    // A new family of the screen takes a record and checks clean.
    record.resize(static_cast<size_t>(cb.ScreenRecordLength), ' ');
    FileAccess quiet;
    if (OpenFamilyForUpdate(w.rt, quiet) != kIndexOk) continue;
    const int added = AddRecord(w.rt, record, nullptr, quiet);
    SaveFamily(w.rt, quiet);
    CloseFamily(w.rt, quiet);
    if (added != kIndexOk) continue;
    std::vector<std::string> faults = CheckFamily(w.rt);
    Expect(faults.empty(), "a new family with one record checks clean: " +
                               (faults.empty() ? std::string() : faults.front()));
  }
}

void FuzzFormFile(std::string_view input) {
  World w;
  w.Put("C:FUZZ.FRM", input);
  FormFile form;
  const int r = ReadFormFile(w.rt, "C:FUZZ.FRM", form);
  FormFileMessage(r, "C:FUZZ.FRM");
  if (r != kFormFileOk) return;
  PutFormInTables(w.rt.cb, form);
  FormFile tables = FormOfTables(w.rt.cb, form.base_screen);
  Expect(WriteFormFile(w.rt, "C:FUZZ.FRM", tables) == kFormFileOk, "the form is written");
  FormFile again;
  Expect(ReadFormFile(w.rt, "C:FUZZ.FRM", again) == kFormFileOk, "a written form reads back");
  Expect(FormFileText(again) == FormFileText(tables), "a form reads back as written");
}

void FuzzScreenSource(std::string_view input) {
  World w;
  ScreenSourceInfo info;
  std::string error;
  if (ParseScreenSource(input, w.rt.cb, &info, &error) != 0) return;
  AdminRecordOf(info, 'B');
  // The screen file made of it loads.
  const std::string text = ScreenFileText(w.rt.cb);
  Expect(!LoadedScreenText(text).empty() || w.rt.cb.FieldTotal == 0,
         "a screen built from a source loads");
}

}  // namespace orbit::fuzz
