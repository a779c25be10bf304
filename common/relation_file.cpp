#include "common/relation_file.h"

#include "common/text.h"

#include <algorithm>

namespace orbit {

namespace {

std::string Bytes(std::string_view rec, size_t at, size_t width) {
  // substr throws when it starts past the end, so a field wholly outside a short record is
  // answered with blanks here; one cut off in the middle is padded.
  if (at >= rec.size()) return std::string(width, ' ');
  return Padded(rec.substr(at, width), width);
}

constexpr MatchTypeRule kMatchTypeRules[] = {
    {true, true, false},    // 0: as 2
    {true, true, true},     // 1  A + B
    {true, true, false},    // 2  A + MATCH from B
    {true, false, true},    // 3  MATCH from A + B
    {true, false, false},   // 4  MATCH from A + MATCH from B
    {false, true, true},    // 5  NO_MATCH from A + NO_MATCH from B
    {false, true, false},   // 6  NO_MATCH from A
    {false, false, true},   // 7  NO_MATCH from B
};

}  // namespace

const MatchTypeRule& RuleOfType(int type) {
  // Type 0 is caught here too, so entry 0 of the table only keeps the types usable as direct
  // indexes.
  if (type < 1 || type > 7) type = 2;
  return kMatchTypeRules[type];
}

bool RelationCell::Empty() const {
  return master.find_first_not_of(' ') == std::string::npos &&
         entry.find_first_not_of(' ') == std::string::npos;
}

std::string EncodeRelationRecord(const RelationRecord& rec, int j, const RelationHeader* header) {
  std::string bytes(kRelationRecordBytes, ' ');
  const int first = std::max(1, kRelationSlots - j);
  for (int k = first; k <= kRelationSlots; ++k) {
    const RelationCell& c = rec.slots[k];
    if (c.Empty()) continue;
    bytes.replace(RelationSlotOffset(k), kRelationNameWidth, Padded(c.master, kRelationNameWidth));
    bytes.replace(RelationSlotOffset(k) + kRelationNameWidth, kRelationNameWidth,
                  Padded(c.entry, kRelationNameWidth));
  }
  if (rec.duplicates) bytes.replace(kRelationDupOffset, 3, "DUP");
  bytes[kRelationTypeOffset] = rec.type;
  if (header) {
    for (int w = 1; w <= 5; ++w) PutInt16(bytes, static_cast<size_t>(2 * (w - 1)), header->words[w]);
    PutInt16(bytes, kRelationCountOffset, header->count);
    bytes.replace(kRelationMarkOffset, kRelationMarkWidth, Padded(header->mark, kRelationMarkWidth));
  }
  return bytes;
}

RelationRecord DecodeRelationRecord(std::string_view bytes) {
  RelationRecord rec;
  for (int k = 1; k <= kRelationSlots; ++k) {
    // In record 1 of a marked file, slot 1 comes out holding pieces of the mark, not a cell.
    rec.slots[k].master = Bytes(bytes, RelationSlotOffset(k), kRelationNameWidth);
    rec.slots[k].entry = Bytes(bytes, RelationSlotOffset(k) + kRelationNameWidth, kRelationNameWidth);
  }
  rec.duplicates = Bytes(bytes, kRelationDupOffset, 3) == "DUP";
  rec.type = Bytes(bytes, kRelationTypeOffset, 1)[0];
  return rec;
}

RelationHeader DecodeRelationHeader(std::string_view record1) {
  RelationHeader h;
  // Padding keeps each read below inside the string. An empty record then yields a count of two
  // blanks, hex 2020 or 8224, which the validity check refuses as above 8.
  std::string r = Padded(record1, kRelationRecordBytes);
  for (int w = 1; w <= 5; ++w) h.words[w] = GetInt16(r, static_cast<size_t>(2 * (w - 1)));
  h.count = GetInt16(r, kRelationCountOffset);
  h.mark = r.substr(kRelationMarkOffset, kRelationMarkWidth);
  return h;
}

bool IsValidRelationRecord1(std::string_view record1) {
  if (record1.size() <= kRelationValidOffset) return false;
  // More lines than the staircase table holds is no relation of this
  // system: the readers index the slots of line j from 9 - j.
  const int16_t count = DecodeRelationHeader(record1).count;
  return count > 0 && count <= kRelationLinesMax &&
         static_cast<unsigned char>(record1[kRelationValidOffset]) > ' ';
}

void SetRelationMark(std::string& record1, std::string_view padded_name) {
  if (record1.size() < kRelationRecordBytes) record1.resize(kRelationRecordBytes, ' ');
  record1.replace(kRelationMarkOffset, kRelationMarkWidth, Padded(padded_name, kRelationMarkWidth));
}

RelationRead ReadRelationFile(Files& files, int channel, std::string_view name, RelationFile& out) {
  out = RelationFile{};
  files.Close(channel);
  if (files.OpenRandomExisting(channel, name, kRelationRecordBytes) != 0)
    return RelationRead::kUnreadable;
  std::string first;
  RelationRead result = RelationRead::kOk;
  if (files.GetRecord(channel, 1, first) != 0) {
    result = RelationRead::kUnreadable;
  } else if (!IsValidRelationRecord1(first)) {
    result = RelationRead::kInvalid;
  } else {
    out.header = DecodeRelationHeader(first);
    for (int j = 1; j <= out.header.count; ++j) {
      std::string rec;
      if (j == 1) rec = first;
      else if (files.GetRecord(channel, j, rec) != 0) {
        result = RelationRead::kUnreadable;
        break;
      }
      // When a later record fails, the lines before it stay in `out`, so header.count may exceed
      // lines.size(); go by the result.
      out.lines.push_back(DecodeRelationRecord(rec));
    }
  }
  files.Close(channel);
  return result;
}

int WriteRelationFile(Files& files, int channel, std::string_view name,
                      const std::vector<RelationRecord>& lines, std::string_view old_file) {
  files.Close(channel);
  // The records are put together with those beyond n of the old file and
  // replace it as a whole: a write that fails part-way leaves the old
  // relations, never a new count over old lines.
  if (old_file.empty()) old_file = name;
  std::string old;
  if (files.Exists(old_file) && files.ReadWhole(old_file, old) != 0) old.clear();
  RelationHeader header;
  header.count = static_cast<int16_t>(lines.size());
  std::string bytes;
  for (size_t j = 1; j <= lines.size(); ++j)
    bytes += EncodeRelationRecord(lines[j - 1], static_cast<int>(j), j == 1 ? &header : nullptr);
  // Records have a fixed length, so the tail starts on a record boundary: 3 new lines make 1530
  // bytes, and of an old file of 2550 bytes the last 1020, records 4 and 5, are kept.
  if (old.size() > bytes.size()) bytes += old.substr(bytes.size());
  return files.ReplaceWhole(name, bytes);
}

bool MarkRelationFile(Files& files, int channel, std::string_view name, std::string_view padded,
                      int base) {
  files.Close(channel);
  if (files.OpenRandomExisting(channel, name, kRelationRecordBytes) != 0) return false;
  bool marked = false;
  std::string first;
  if (files.GetRecord(channel, 1, first) == 0) {
    const RelationHeader head = DecodeRelationHeader(first);
    const bool unmarked = static_cast<unsigned char>(head.mark[0]) <= ' ';
    for (int r = 1; unmarked && head.words[5] != 0 && r <= head.count && !marked; ++r) {
      std::string rec;
      if (r == 1) rec = first;
      else if (files.GetRecord(channel, r, rec) != 0) break;
      const RelationRecord line = DecodeRelationRecord(rec);
      for (int j = std::max(1, base - r + 1); j <= std::min(base + 1, kRelationSlots) && !marked;
           ++j) {
        // Skips the drive letter and colon, so "A:CUSTOMER" matches "B:CUSTOMER". `padded` must
        // have at least two characters, or compare throws.
        if (line.slots[j].master.compare(2, 8, padded, 2, 8) != 0) continue;
        SetRelationMark(first, padded);
        if (files.PutRecord(channel, 1, first) != 0) r = head.count;  // ends the file
        else marked = true;
      }
    }
  }
  files.Close(channel);
  return marked;
}

}  // namespace orbit
