/*
 * Builds the demo application and then its derived screens, which show the data of a base screen
 * in another layout. The base screens have to be built first, since each derived screen is matched
 * against its base in the target folder. One common block carries the whole job: it holds the
 * derived screen until that is written, and is then loaded with the base if an alternate index is
 * needed. Anything wanted from the derived screen afterwards has to be saved before that load.
 */
#include "tools/build_demo.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/other_indexes.h"
#include "definition/definition.h"
#include "definition/derived.h"
#include "tools/screen_source.h"
#include "tools/tool_session.h"

namespace fs = std::filesystem;

namespace orbit {

int BuildDerivedScreen(const fs::path& source, const fs::path& target_dir, std::string* error,
                       ScreenSourceInfo* info) {
  // Puts the source path before the reason and returns 1, so that each refusal can leave in one
  // statement. `error` may be null.
  auto fail = [&](const std::string& why) {
    if (error) *error = source.string() + ": " + why;
    return 1;
  };
  std::ifstream in(source, std::ios::binary);
  if (!in) return fail("cannot be read");
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  ToolSession s(target_dir);
  CommonBlock& cb = s.rt.cb;
  ScreenSourceInfo si;
  std::string why;
  if (ParseScreenSource(text, cb, &si, &why)) return fail(why);
  if (si.base.empty()) return fail("a derived screen names its base screen (base NAME)");
  if (si.name != source.stem().string()) return fail("the screen is named " + si.name);
  const std::string base = "A:" + si.base, derived = "A:" + si.name;
  if (!s.files.Exists(StoredFileName(cb, base + ".SCR")))
    return fail("its base screen " + si.base + " is not built");

  // Matched with its base as LAYSUB matches a derived screen on acceptance:
  // lengths, record positions, keys, edit specifications and rules are the
  // base's; another key order names the alternate index files.
  SetFamilyNames(cb, base);
  // The base's control and index names are kept and put back after the names are switched to the
  // derived screen. The match thus starts from the base's files, and changes the names only if the
  // key order differs.
  const std::string base_control = cb.ControlFileName, base_index = cb.IndexFileName;
  SetFamilyNames(cb, derived);
  cb.ControlFileName = base_control;
  cb.IndexFileName = base_index;
  cb.BaseScreenFileName = base + ".SCR";
  std::vector<AssignmentRule> assignments;
  if (!MatchDerivedScreen(s.rt, true, &assignments, nullptr))
    return fail("does not match its base " + si.base + " (a base key field is missing, or the "
                "first data field is not a key field of the base)");
  // If the control file now bears the derived screen's own name, the match chose another key order
  // and an index has to be built. Otherwise the screen uses the base's index and is finished once
  // written.
  const bool own_index = cb.ControlFileName == derived + ".CTS";
  // Takes the title of the first field that holds data, passing over texts of length 0. It has to
  // be read now, because loading the base below replaces the field table.
  si.key_title.clear();
  for (int i = 1; i <= cb.FieldTotal && si.key_title.empty(); ++i)
    if (cb.FieldTable(i, kDataLength) > 0) si.key_title = cb.FieldTitle(i);
  if (int err = WriteScreenFile(s.rt, derived + ".SCR"))
    return fail("cannot write " + si.name + ".SCR (error " + std::to_string(err) + ")");

  if (own_index) {
    // The alternate index over the base's data file, ordered by the derived
    // screen's first field (a key field of the base).
    SetFamilyNames(cb, base);
    const int n = LoadScreen(s.rt, kLoadWhole, nullptr);
    if (n <= 0) return fail("its base " + si.base + ".SCR cannot be read");
    // The common block now describes the base itself. Its keys, offsets and lengths are worked out
    // again before the control file is read, so that the index is built on the base's record
    // layout.
    cb.DerivedScreenFlag = 0;
    NumberKeysAndOffsets(cb);
    ComputeLengths(s.rt);
    FileAccess quiet;
    const int read = ReadControlFile(s.rt, quiet);
    // A base with no records yet is accepted.
    if (read != kIndexOk && read != kIndexEmpty)
      return fail("the control file of " + si.base + " cannot be read");
    // The sort field is looked up by title, because its number in the base can differ from its
    // number in the derived screen.
    const OtherIndex alternate{derived + ".CTS", derived + ".INS", KeyFieldNamed(cb, si.key_title)};
    if (alternate.sort_field == 0) return fail(si.key_title + " is not a key field of " + si.base);
    if (RebuildOtherIndex(s.rt, alternate, &why)) return fail(why);
  }
  // Filled only on success; after a failure the caller's copy is unchanged.
  if (info) *info = si;
  return 0;
}

int BuildDemo(const fs::path& data_dir, const fs::path& home_out, std::string* error) {
  const fs::path target = home_out / std::string(1, kDemoDrive);
  std::string why;
  if (BuildApplicationFromSources(data_dir / "demo", target, &why, nullptr, kDemoDrive)) {
    if (error) *error = "the demo application: " + why;
    return 1;
  }
  std::vector<fs::path> views;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(data_dir / "demo", ec))
    if (entry.is_regular_file() && entry.path().extension() == ".view") views.push_back(entry.path());
  // A directory is listed in no particular order. Sorting makes the views build in the same order
  // each time, and the same one is reported first if several fail.
  std::sort(views.begin(), views.end());
  for (const fs::path& view : views) {
    if (BuildDerivedScreen(view, target, &why)) {
      if (error) *error = "the demo application: " + why;
      return 1;
    }
  }
  return 0;
}

}  // namespace orbit
