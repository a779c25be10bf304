/*
 * Turns the "DB" entries of the admin list into ".CTR" file names and has each file marked with
 * the data file's name. MarkRelationFiles pads that name once, takes the list from RelationFilesOf
 * and counts the files MarkOne reports as marked.
 */
#include "multirun/relation_marks.h"

#include <algorithm>

#include "common/admin_files.h"
#include "common/names.h"
#include "common/relation_file.h"
#include "common/text.h"
#include "datafile/family.h"

namespace orbit {

namespace {

constexpr int kRelationChannel = 5;

std::string CurrentAccessName(const CommonBlock& cb) {
  std::string a = cb.ApplicationAccessName;
  // An empty or all-blank application name falls back to AccessName; the padding matters because
  // the result is compared whole with rec.access_name.
  if (a.find_first_not_of(' ') == std::string::npos) a = cb.AccessName;
  return Padded(a, 4);
}

// Marks one relation file of the access name (on the data drive when one
// is named); true when it was marked.
bool MarkOne(Runtime& rt, const std::string& name, const std::string& padded) {
  CommonBlock& cb = rt.cb;
  std::string file = name;
  // Only the first character changes: with data drive D, "C:ORDERS.CTR" becomes "D:ORDERS.CTR".
  if (!cb.DataDriveLetter.empty() && cb.DataDriveLetter[0] != ' ' && !file.empty())
    file[0] = cb.DataDriveLetter[0];
  return MarkRelationFile(rt.files, kRelationChannel, StoredFileName(cb, file), padded,
                          std::max<int>(1, cb.TableSizeBase));
}

}  // namespace

std::vector<std::string> RelationFilesOf(Runtime& rt, std::string_view screen_adm) {
  CommonBlock& cb = rt.cb;
  const std::string access = CurrentAccessName(cb);
  const size_t limit = kMaxRelationFiles;
  std::vector<std::string> names;
  for (AdminRecord rec : ReadAdminList(rt, screen_adm)) {
    if (names.size() >= limit) break;
    if (rec.type_code != "DB" || rec.access_name != access) continue;
    SetAdminRecordDrive(cb, rec);
    const size_t blank = rec.first_name.find(' ');
    if (blank != std::string::npos && blank < 2) continue;
    std::string name = rec.first_name.substr(0, blank) + ".CTR";
    bool known = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
      // The comparison starts at the third character, so "C:ORDERS.CTR" and "D:ORDERS.CTR" count
      // as one file and the first one met stays in the list.
      return n.compare(2, std::string::npos, name, 2, std::string::npos) == 0;
    });
    if (!known) names.push_back(name);
  }
  return names;
}

int MarkRelationFiles(Runtime& rt, std::string_view screen_adm) {
  const std::string padded = Padded(NameWithoutExtension(rt.cb.DataFileName), 10);
  int marked = 0;
  for (const std::string& name : RelationFilesOf(rt, screen_adm))
    if (MarkOne(rt, name, padded)) ++marked;
  return marked;
}

}  // namespace orbit
