// Small tutorial files and help tables for the help tests.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "common/common_block.h"
#include "common/text.h"
#include "platform/files.h"
#include "tests/unit/test_support.h"

namespace orbit::testing {

// Rows of KeywordTable that the help prompt offers, in use.
inline void SetHelpKeywords(CommonBlock& cb, const std::string& flag = "Y") {
  struct Row { int row; const char* symbol; const char* name; } rows[] = {
      {60, "N", "NEXT           "}, {61, "P", "PREVIOUS       "},
      {34, "S", "SELECT         "}, {78, "E", "END            "}};
  for (const Row& r : rows) {
    cb.KeywordTable(r.row, 1) = r.symbol;
    cb.KeywordTable(r.row, 2) = r.name;
    cb.KeywordTable(r.row, 3) = flag;
  }
}

// One field of a tutorial screen file.
struct ScreenField {
  int row, col, len;
  std::string title;
  bool key = false;
};

// A screen file of the fields, with record offsets numbered in order.
inline std::string ScreenFileOf(const std::vector<ScreenField>& fields) {
  std::string text;
  int offset = 1, key_pos = 1;
  for (const ScreenField& f : fields) {
    int off = f.len > 0 ? offset : 0;
    int kp = f.key && f.len > 0 ? key_pos : 0;
    if (f.len > 0) offset += f.len;
    if (kp) key_pos += f.len;
    int values[16] = {f.row, f.col, f.len, off, kp ? 2 : 0, 0, 0, 0, 0, kp, 0, 0, 0, 0, 0, 0};
    for (int v : values) text += std::to_string(v) + ",";
    text += "\"" + f.title + "\"\r\n\"\",\"\",\"\"\r\n";
  }
  return text;
}

// One block of a tutorial control file.
struct ControlBlock {
  int first_record, keys, next;
  std::string high_key;  // nine characters reach the file
};

inline std::string Right5(int v) {
  std::string s = std::to_string(v);
  return std::string(5 - std::min<size_t>(5, s.size()), ' ') + s;
}

inline std::string ControlFileOf(int sort_length, int records, int keys_per_block,
                                 int next_record, const std::vector<ControlBlock>& blocks) {
  int keys = 0;
  for (const ControlBlock& b : blocks) keys += b.keys;
  std::string text = NumberText(sort_length) + NumberText(records) +
                     NumberText(static_cast<long>(blocks.size())) + NumberText(keys_per_block) +
                     NumberText(next_record) + NumberText(keys) + "\r\n";
  std::string line;
  for (size_t i = 0; i < blocks.size(); ++i) {
    std::string high = blocks[i].high_key;
    high.resize(9, ' ');
    line += Right5(blocks[i].first_record) + Right5(blocks[i].keys) + Right5(blocks[i].next) + high;
    if (line.size() == 120 || i + 1 == blocks.size()) {
      line.resize(120, ' ');
      text += line + "\r\n";
      line.clear();
    }
  }
  return text;
}

// Index records of 510 bytes: the entries of each block packed from the
// block's first record, `per_record` to a record.
struct IndexEntryOf {
  int record;
  std::string key;
};
inline void PutBlock(std::string& image, int first_record, int key_length,
                     const std::vector<IndexEntryOf>& entries) {
  const size_t entry_size = static_cast<size_t>(key_length) + 2;
  const size_t per_record = 510 / entry_size;
  for (size_t i = 0; i < entries.size(); ++i) {
    size_t rec = static_cast<size_t>(first_record) - 1 + i / per_record;
    size_t at = rec * 510 + (i % per_record) * entry_size;
    if (image.size() < (rec + 1) * 510) image.resize((rec + 1) * 510, ' ');
    std::string e(2, '\0');
    PutInt16(e, 0, static_cast<int16_t>(entries[i].record));
    std::string key = entries[i].key;
    key.resize(static_cast<size_t>(key_length), ' ');
    image.replace(at, entry_size, e + key);
  }
}

// A help page of the tables set by InstallHelp: identifier, title, line.
struct HelpPage {
  std::string id, title, line;
};

// Tutorial layout of InstallHelp: the identifier (6) at row 1, column 68
// with the label "HELP:", the title (20) at row 1, column 3, and one text
// line (30) at row 3, column 3. Records are 56 bytes.
constexpr int kLineRow = 3, kLineCol = 3, kLineLength = 30;

// Writes B:HELPUSER.DAT (records stored in reverse order of the pages)
// and sets the help tables as the tutorial reader leaves them.
inline void InstallHelp(TestEnv& env, const std::vector<HelpPage>& pages) {
  CommonBlock& cb = env.rt.cb;
  const int layout[3][5] = {{1, 68, 6, 5, 1}, {1, 3, 20, 0, 7}, {kLineRow, kLineCol, kLineLength, 0, 27}};
  for (int f = 1; f <= 3; ++f)
    for (int k = 1; k <= 5; ++k) cb.HelpFieldLayout(k, f) = static_cast<int16_t>(layout[f - 1][k - 1]);
  cb.HelpFieldCount = 3;
  cb.HelpKeyField = 1;
  cb.HelpRecordLength = 56;
  cb.HelpDataFileName = "B:HELPUSER.DAT";
  const int n = static_cast<int>(pages.size());
  std::string data;
  for (int r = 1; r <= n; ++r) {
    const HelpPage& p = pages[static_cast<size_t>(n - r)];
    std::string id = p.id, title = p.title, line = p.line;
    id.resize(6, ' ');
    title.resize(20, ' ');
    line.resize(kLineLength, ' ');
    data += id + title + line;
  }
  env.WriteHost("B/HELPUSER.DAT", data);
  for (int i = 1; i <= n; ++i) {
    std::string key = pages[static_cast<size_t>(i - 1)].id;
    key.resize(6, ' ');
    cb.HelpIndexKey(i) = key;
    cb.HelpIndexRecord(i) = static_cast<int16_t>(n - i + 1);
  }
  cb.HelpIndexCount = static_cast<int16_t>(n);
  cb.HelpLastKey = n > 0 ? cb.HelpIndexKey(n) + "   " : "";
  SetHelpKeywords(cb);
}

}  // namespace orbit::testing
