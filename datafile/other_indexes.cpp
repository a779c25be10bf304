#include "datafile/other_indexes.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "common/admin_files.h"
#include "common/names.h"
#include "common/text.h"
#include "datafile/control_file.h"
#include "datafile/data_records.h"
#include "datafile/family.h"
#include "datafile/family_change.h"
#include "datafile/family_check.h"
#include "datafile/index_build.h"
#include "datafile/index_ops.h"
#include "definition/definition.h"
#include "platform/errors.h"

namespace orbit {

namespace {

constexpr int kOtherIndexChannel = 6;  // the index being brought up to date
constexpr int kViewScreenChannel = 14; // a view's screen file, read for its sort field

// Names compared from their third character on (without the drive).
bool SameName(std::string_view a, std::string_view b) {
  return a.size() >= 2 && b.size() >= 2 && a.substr(2) == b.substr(2);
}

// The title of the first data field of a view's screen file; empty when
// it cannot be read.
std::string FirstDataTitle(Runtime& rt, const std::string& screen_file) {
  rt.files.Close(kViewScreenChannel);
  if (rt.files.OpenInput(kViewScreenChannel, StoredFileName(rt.cb, screen_file)) != 0) return "";
  std::string title;
  ScreenFileEntry e;
  while (ReadScreenFileEntry(rt.files, kViewScreenChannel, e) == 0) {
    if (e.DataLength() > 0) {
      title = e.Title();
      break;
    }
  }
  rt.files.Close(kViewScreenChannel);
  return title;
}

// Makes the index's sort field and names those of the common block.
void UseIndex(CommonBlock& cb, const OtherIndex& index) {
  cb.FirstDataField = static_cast<int16_t>(index.sort_field);
  cb.FirstDataLength = cb.FieldTable(index.sort_field, kDataLength);
  cb.ControlFileName = index.control_file;
  cb.IndexFileName = index.index_file;
}

// Writes entries in key order as the index and its control file.
int WriteIndex(Runtime& rt, const std::vector<IndexEntry>& entries, std::string* error) {
  CommonBlock& cb = rt.cb;
  const int records = cb.RecordCount;
  std::string image;
  if (entries.empty()) {
    SetEmptyControlValues(cb);
  } else {
    int fill = PackedFill(cb);
    if ((static_cast<int>(entries.size()) + fill - 1) / fill > kMaxBlocks) fill = cb.KeysPerBlock;
    if (PackIndex(cb, entries, fill, &image) != kIndexOk) {
      if (error) *error = "the records need more blocks than " + cb.IndexFileName + " can hold";
      return 1;
    }
    cb.SortFieldLength = cb.FirstDataLength;
    cb.RecordCount = static_cast<int16_t>(records);
    cb.NextRecord = static_cast<int16_t>(records + 1);
  }
  if (rt.files.ReplaceWhole(StoredFileName(cb, cb.IndexFileName), image) != kOk) {
    if (error) *error = "cannot write " + cb.IndexFileName;
    return 1;
  }
  if (rt.files.ReplaceWhole(StoredFileName(cb, cb.ControlFileName), ControlFileText(cb)) != kOk) {
    if (error) *error = "cannot write " + cb.ControlFileName;
    return 1;
  }
  return 0;
}

// An index of the data file is written under the family's lock, so that
// no other session changes the family meanwhile (within this session the
// hold is counted and never waits). The records are counted as the
// family's control file counts them under the lock: another session may
// have added or removed records since the caller's run, and the index is
// then built anew. 0, kFamilyInUse with the message "33-..." in *error,
// or 1 with the reason.
// Builds the index anew from records 1 .. records of the data file, the
// lock held.
int BuildOtherIndex(Runtime& rt, const OtherIndex& index, int records, std::string* error);

int LockFamilyForIndex(Runtime& rt, FamilyLock& lock, int& records, std::string* error) {
  std::string message;
  const FileAccess quiet{kOtherIndexChannel, kDataChannel, nullptr, &message};
  if (const int r = lock.Take(rt, LockMode::kExclusive, quiet); r != kIndexOk) {
    if (error) *error = message;
    return r == kFamilyInUse ? kFamilyInUse : 1;
  }
  ControlValues now;
  if (ReadControlHead(rt, 1, now) == kIndexOk) records = now.record_count;
  return 0;
}

}  // namespace

int KeyFieldNamed(const CommonBlock& cb, std::string_view name) {
  std::string n = WithoutTrailingBlanksOrNuls(name.substr(0, 12));
  if (n.empty()) return 0;
  if (n.find(':') == std::string::npos && n.size() < 12) n += ':';
  const size_t colon = n.find(':');
  for (int f = 1; f <= cb.FieldTotal && f <= kMaxFieldsCapacity; ++f) {
    if (cb.FieldTable(f, kDataLength) <= 0 || cb.FieldTable(f, kKeyPosition) <= 0) continue;
    const std::string& t = cb.FieldTitle(f);
    if (colon != std::string::npos) {
      if (t.size() == colon + 1 && t.compare(0, colon + 1, n, 0, colon + 1) == 0) return f;
    } else if (t.size() >= 12 && t.compare(0, 12, n) == 0) {
      return f;
    }
  }
  return 0;
}

std::vector<OtherIndex> OtherIndexesOf(Runtime& rt, std::string_view screen_adm) {
  CommonBlock& cb = rt.cb;
  const std::string master = NameWithoutExtension(cb.DataFileName);
  std::vector<OtherIndex> out;
  auto known = [&](const std::string& index_file) {
    if (SameName(index_file, cb.IndexFileName)) return true;
    return std::any_of(out.begin(), out.end(),
                       [&](const OtherIndex& o) { return SameName(o.index_file, index_file); });
  };
  int first_data = 0;
  for (int f = 1; f <= cb.FieldTotal && f <= kMaxFieldsCapacity && !first_data; ++f)
    if (cb.FieldTable(f, kDataLength) > 0) first_data = f;
  if (first_data && !known(master + ".IND") &&
      rt.files.Exists(StoredFileName(cb, master + ".CTL")))
    out.push_back({master + ".CTL", master + ".IND", first_data});
  for (AdminRecord rec : ReadAdminList(rt, screen_adm)) {
    if (rec.type_code == "PC" || rec.type_code == "DB") continue;
    SetAdminRecordDrive(cb, rec);
    const std::string first = WithoutTrailingBlanksOrNuls(rec.first_name);
    const std::string view = WithoutTrailingBlanksOrNuls(rec.second_name);
    if (!SameName(first, master) || view.size() < 3 || view[0] == ' ' || SameName(view, first))
      continue;
    OtherIndex o{view + ".CTS", view + ".INS", 0};
    if (known(o.index_file) || !rt.files.Exists(StoredFileName(cb, o.control_file))) continue;
    o.sort_field = KeyFieldNamed(cb, rec.key_field);
    if (!o.sort_field) o.sort_field = KeyFieldNamed(cb, FirstDataTitle(rt, view + ".SCR"));
    if (o.sort_field) out.push_back(std::move(o));
  }
  return out;
}

int UpdateOtherIndex(Runtime& rt, const OtherIndex& index,
                     const std::vector<IndexChange>& changes, std::string* error,
                     bool* rebuilt) {
  if (rebuilt) *rebuilt = false;
  KeepCommonBlock keep(rt);
  CommonBlock& cb = rt.cb;
  int records = cb.RecordCount;
  FamilyLock lock;
  if (int r = LockFamilyForIndex(rt, lock, records, error)) return r;
  if (records != cb.RecordCount) {
    // Changed by another session too: the changes of the log are not all.
    if (rebuilt) *rebuilt = true;
    return BuildOtherIndex(rt, index, records, error);
  }
  const size_t kl = static_cast<size_t>(cb.KeyBytes());
  UseIndex(cb, index);
  FileAccess access{kOtherIndexChannel, kDataChannel, nullptr, nullptr};

  // The index as it is: entries in chain order.
  struct Item {
    std::string key;
    int group = 0;  // 0 in its old place, 1 placed after equal values
    long seq = 0;
  };
  std::map<int, Item> items;
  bool usable = ReadControlFile(rt, access) == kIndexOk && cb.SortFieldLength == cb.FirstDataLength;
  if (usable) {
    rt.files.Close(kOtherIndexChannel);
    std::vector<IndexEntry> entries;
    usable = rt.files.OpenRandomExisting(kOtherIndexChannel, StoredFileName(cb, cb.IndexFileName),
                                         IndexRecordBytes(cb)) == kOk &&
             ReadAllEntries(rt, entries, access) == kIndexOk;
    rt.files.Close(kOtherIndexChannel);
    long seq = 0;
    for (const IndexEntry& e : entries) {
      if (!items.emplace(e.record, Item{e.key, 0, ++seq}).second) usable = false;
    }
  }
  // An index that could not be read or had no records takes the changes
  // only when it is to stay empty.
  if (usable || cb.NextRecord <= 1) {
    long t = 0;
    for (const IndexChange& c : changes) {
      switch (c.kind) {
        case IndexChange::kDelete:
          items.erase(c.old_record);
          break;
        case IndexChange::kMove: {
          auto it = items.find(c.old_record);
          if (it == items.end()) break;
          Item item = it->second;
          items.erase(it);
          item.key = c.new_key;
          items[c.new_record] = item;
          break;
        }
        case IndexChange::kRekey: {
          auto it = items.find(c.old_record);
          Item item{c.new_key, 1, ++t};
          if (it != items.end() &&
              SortValueOfKey(cb, it->second.key) == SortValueOfKey(cb, c.new_key)) {
            item.group = it->second.group;
            item.seq = it->second.seq;
          }
          if (it != items.end()) items.erase(it);
          items[c.new_record] = item;
          break;
        }
      }
    }
  }
  // Every record 1 .. RecordCount exactly once, or the index is built anew.
  bool whole = static_cast<int>(items.size()) == records;
  if (whole && !items.empty())
    whole = items.begin()->first == 1 && items.rbegin()->first == records;
  if (!whole) {
    if (rebuilt) *rebuilt = true;
    return BuildOtherIndex(rt, index, records, error);
  }

  struct Sorted {
    std::string sort;
    int group;
    long seq;
    IndexEntry entry;
  };
  std::vector<Sorted> sorted;
  sorted.reserve(items.size());
  for (auto& [record, item] : items) {
    std::string key = item.key;
    key.resize(kl, ' ');
    sorted.push_back({SortValueOfKey(cb, key), item.group, item.seq, {record, key}});
  }
  std::sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) {
    if (a.sort != b.sort) return a.sort < b.sort;
    if (a.group != b.group) return a.group < b.group;
    return a.seq < b.seq;
  });
  std::vector<IndexEntry> entries;
  entries.reserve(sorted.size());
  for (Sorted& s : sorted) entries.push_back(std::move(s.entry));
  cb.RecordCount = static_cast<int16_t>(records);
  return WriteIndex(rt, entries, error);
}

std::vector<std::string> CheckOtherIndex(Runtime& rt, const OtherIndex& index) {
  CommonBlock def = rt.cb;
  UseIndex(def, index);
  std::string control, ind, data;
  bool hc = rt.files.ReadWhole(StoredFileName(def, def.ControlFileName), control) == kOk;
  bool hi = rt.files.ReadWhole(StoredFileName(def, def.IndexFileName), ind) == kOk;
  bool hd = rt.files.ReadWhole(StoredFileName(def, def.DataFileName), data) == kOk;
  return CheckFamilyContents(def, hc ? &control : nullptr, hi ? &ind : nullptr,
                             hd ? &data : nullptr);
}

int RebuildOtherIndex(Runtime& rt, const OtherIndex& index, std::string* error) {
  int records = rt.cb.RecordCount;
  FamilyLock lock;
  if (int r = LockFamilyForIndex(rt, lock, records, error)) return r;
  return BuildOtherIndex(rt, index, records, error);
}

namespace {

int BuildOtherIndex(Runtime& rt, const OtherIndex& index, int records, std::string* error) {
  KeepCommonBlock keep(rt);
  CommonBlock& cb = rt.cb;
  UseIndex(cb, index);
  // The keys per block of the index as it was, when it can be read.
  const int kpb = cb.KeysPerBlock;
  FileAccess access{kOtherIndexChannel, kDataChannel, nullptr, nullptr};
  if (ReadControlFile(rt, access) != kIndexOk) cb.KeysPerBlock = static_cast<int16_t>(kpb);
  if (cb.KeysPerBlock < 2) cb.KeysPerBlock = kDefaultKeysPerBlock;
  DataRecords data;
  if (data.Read(rt, cb.DataFileName, cb.ScreenRecordLength) != kOk) {
    if (error) *error = "cannot read " + cb.DataFileName;
    return 1;
  }
  if (data.count() < std::max(0, records)) {
    if (error) *error = cb.DataFileName + " holds fewer records than its control file counts";
    return 1;
  }
  const size_t kl = static_cast<size_t>(cb.KeyBytes());
  std::vector<std::pair<std::string, IndexEntry>> items;
  items.reserve(static_cast<size_t>(std::max(0, records)));
  for (int r = 1; r <= records; ++r) {
    std::string key = RecordKey(cb, data.Record(r));
    key.resize(kl, ' ');
    items.push_back({SortValueOfKey(cb, key), {r, key}});
  }
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<IndexEntry> entries;
  entries.reserve(items.size());
  for (auto& it : items) entries.push_back(std::move(it.second));
  cb.RecordCount = static_cast<int16_t>(records);
  return WriteIndex(rt, entries, error);
}

}  // namespace

}  // namespace orbit
