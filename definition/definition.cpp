/*
 * Moves screen definitions between screen files and the tables of the common block, and numbers,
 * measures and checks them there. LoadScreen goes over a file twice: the first pass counts the
 * entries into FieldTotal, the second fills the tables, and later loops run over entries 1 to
 * FieldTotal. A base definition then needs NumberKeysAndOffsets before its key length, its fields
 * or its record keys are taken. For a derived screen the base passes through the same tables
 * first, so that its lengths can be kept.
 */
#include "definition/definition.h"

#include "common/chain_codes.h"
#include "common/file_messages.h"
#include "common/names.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "common/text.h"
#include "definition/rules.h"
#include "platform/errors.h"

namespace orbit {

namespace {

// Values outside 16 bits stop at the nearest limit instead of wrapping round: 40000 becomes 32767,
// so an oversized length or offset cannot turn negative.
int16_t Clamp16(long value) {
  return static_cast<int16_t>(std::clamp<long>(value, INT16_MIN, INT16_MAX));
}

// Entries the tables can hold for the current FieldTotal.
int EntriesInTable(const CommonBlock& cb) {
  // FieldTotal is -1 after a failed CountEntries. Held to 0 here, it makes the loops over the
  // tables do nothing, and the upper limit keeps them inside the capacity.
  return std::clamp<int>(cb.FieldTotal, 0, kMaxFieldsCapacity);
}


// Attribute column of numeric item k (1-16): items 1-3 are attributes 1-3,
// items 4-16 attributes 5-17.
int ColumnOfItem(int item) { return item <= 3 ? item : item + 1; }
// Numeric item of attribute column c (0 for TitleLength).
int ItemOfColumn(int column) { return column <= 3 ? column : column == 4 ? 0 : column - 1; }

// A text as a quoted item that reads back as one item.
std::string QuotedText(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') c = '`';
    else if (c == '\r' || c == '\n') c = ' ';
    out += c;
  }
  out += '"';
  return out;
}

std::string FieldMessage(int entry) { return "07-FIELD" + NumberText(entry); }

std::string PositionMessage(int entry, int position, long value) {
  return FieldMessage(entry) + " - POSITION" + NumberText(position) +
         " IS INCORRECT =" + NumberText(value);
}

}  // namespace

// ---- stored entries --------------------------------------------------------

int16_t ScreenFileEntry::Attribute(int column) const {
  // The title length is worked out from the title at each call, so it cannot disagree with the
  // text after a change of title.
  if (column == kTitleLength) return Clamp16(static_cast<long>(text[0].size()));
  const int item = ItemOfColumn(column);
  return item >= 1 && item <= 16 ? number[static_cast<size_t>(item - 1)] : 0;
}

void ScreenFileEntry::SetAttribute(int column, int16_t value) {
  const int item = ItemOfColumn(column);
  if (item >= 1 && item <= 16) number[static_cast<size_t>(item - 1)] = value;
}

int ReadScreenFileEntry(Files& files, int channel, ScreenFileEntry& entry) {
  for (int k = 1; k <= 16; ++k) {
    int value = 0;
    // An error leaves the items read so far in entry, so a caller must use it only after a return
    // of 0.
    if (int err = files.ReadInt(channel, value)) return err;
    entry.number[static_cast<size_t>(k - 1)] = Clamp16(value);
  }
  for (std::string& t : entry.text) {
    if (int err = files.ReadItem(channel, t)) return err;
    if (t.size() > static_cast<size_t>(kMaxDefinitionText))
      t.resize(kMaxDefinitionText);
  }
  return 0;
}

std::string ScreenFileEntryText(const ScreenFileEntry& entry) {
  std::string out;
  for (int16_t n : entry.number) {
    out += std::to_string(n);
    out += ',';
  }
  out += QuotedText(entry.text[0]);
  out += "\r\n";
  out += QuotedText(entry.text[1]) + "," + QuotedText(entry.text[2]) + "," +
         QuotedText(entry.text[3]) + "\r\n";
  return out;
}

ScreenFileEntry EntryOfTables(const CommonBlock& cb, int entry) {
  ScreenFileEntry stored;
  if (entry < 1 || entry > kMaxFieldsCapacity) return stored;
  for (int k = 1; k <= 16; ++k)
    stored.number[static_cast<size_t>(k - 1)] = cb.FieldTable(entry, ColumnOfItem(k));
  stored.text = {cb.FieldTitle(entry), cb.FieldEditSpec(entry), cb.FieldRule(entry),
                 cb.FieldReserve(entry)};
  return stored;
}

void PutEntryInTables(CommonBlock& cb, int entry, const ScreenFileEntry& stored,
                      bool texts) {
  if (entry < 1 || entry > kMaxFieldsCapacity) return;
  for (int k = 1; k <= 16; ++k)
    cb.FieldTable(entry, ColumnOfItem(k)) = stored.number[static_cast<size_t>(k - 1)];
  cb.FieldTitle(entry) = stored.text[0];
  if (texts) {
    cb.FieldEditSpec(entry) = stored.text[1];
    cb.FieldRule(entry) = stored.text[2];
    cb.FieldReserve(entry) = stored.text[3];
  }
  // Needed because the loop above skips column 4, which would otherwise keep the length of the
  // entry's former title.
  cb.FieldTable(entry, kTitleLength) = stored.Attribute(kTitleLength);
}

// ---- loading -------------------------------------------------------------

ScreenLoad ScreenLoadFor(int chain_code) {
  if (chain_code >= kChainLookupLoad) return kLoadForLookup;
  return chain_code == kChainDataEntry ? kLoadForEntry : kLoadWhole;
}

int CountEntries(Runtime& rt, const ScreenLoad& mode, std::string* message) {
  CommonBlock& cb = rt.cb;
  if (message) message->clear();
  const int ch = mode.channel;
  cb.WidestField = 0;
  // Counts one ahead, as the number of the entry being read; the decrement after the loop leaves
  // the number of complete entries.
  int count = 1;
  int err = rt.files.OpenInput(ch, StoredFileName(cb, cb.ScreenFileName));
  const bool opened = err == 0;
  while (err == 0 && !rt.files.AtEnd(ch)) {
    ScreenFileEntry entry;
    err = ReadScreenFileEntry(rt.files, ch, entry);
    if (err) break;
    // Item 3 is DataLength: a title of 12 characters with a field of 20 makes 32.
    long wide = static_cast<long>(entry.number[2]) +
                static_cast<long>(entry.text[0].size());
    if (wide > cb.WidestField) cb.WidestField = Clamp16(wide);
    ++count;
  }
  if (opened) rt.files.Close(ch);
  if (err) {
    // Only a file that is not there is a new name: a drive that is not
    // ready, a refused link or a damaged file say so, with the cause.
    if (message) {
      if (!opened && err != kFileNotFound && err != kPathNotFound)
        *message = "06-" + CannotReadText(rt, cb.ScreenFileName.substr(0, cb.ScreenFileName.rfind('.')), err);
      else
        *message = "01-" + cb.ScreenFileName + " IS A NEW NAME IN THE SPECIFIED DRIVE" + std::string(10, ' ');
    }
    cb.FieldTotal = -1;
    return cb.FieldTotal;
  }
  --count;
  const int limit = std::min<int>(cb.MaxFields, kMaxFieldsCapacity);
  // Too many entries give 0, as an empty file does, and neither sets a message. LoadScreen then
  // leaves the tables untouched rather than loading a part.
  cb.FieldTotal = static_cast<int16_t>(count > limit ? 0 : count);
  return cb.FieldTotal;
}

void LoadEntries(Runtime& rt, const ScreenLoad& mode) {
  CommonBlock& cb = rt.cb;
  const int ch = mode.channel;
  // A channel that could not be opened is left alone (it may be a
  // caller's open file).
  if (rt.files.OpenInput(ch, StoredFileName(cb, cb.ScreenFileName)) != 0) return;
  const int total = EntriesInTable(cb);
  for (int i = 1; i <= total; ++i) {
    ScreenFileEntry entry;
    // The entry is read into a local first, so one that is cut short never reaches the tables half
    // filled.
    if (ReadScreenFileEntry(rt.files, ch, entry) != 0) break;
    PutEntryInTables(cb, i, entry, mode.texts);
    // Has to follow PutEntryInTables, since it works on the rule and the DataLength in the tables.
    if (mode.convert_wildcards) ConvertRangeWildcards(cb, i);
  }
  rt.files.Close(ch);
}

int LoadScreen(Runtime& rt, const ScreenLoad& mode, std::string* message) {
  if (CountEntries(rt, mode, message) >= 1) LoadEntries(rt, mode);
  return rt.cb.FieldTotal;
}

// ---- derived values --------------------------------------------------------

void ConvertRangeWildcards(CommonBlock& cb, int entry) {
  // The rule is walked as items of DataLength characters with one separator after each; a hyphen
  // as separator makes the item the low bound of a range. With length 3, "1**-2**,ABC" gets two
  // blanks after the 1 and two high characters after the 2, while p goes 1, 5, 9 and ABC stays as
  // it is.
  if (entry < 1 || entry > kMaxFieldsCapacity) return;
  std::string& rule = cb.FieldRule(entry);
  const long w = cb.FieldTable(entry, kDataLength);
  const long len = static_cast<long>(rule.size());
  if (len == 0 || w <= 0) return;
  const char high = static_cast<char>(cb.MaxInputCharCode);
  // Positions are 1-based: rule[p - 1] is the character at p.
  auto replace = [&](long from, char by) {
    for (long k = from; k < from + w; ++k)
      if (rule[k - 1] == '*') rule[k - 1] = by;
  };
  long p = 1;
  // The last item has no separator behind it, so the loop ends there and a single value keeps its
  // asterisks.
  while (p + w <= len) {
    if (rule[p + w - 1] == '-') {
      replace(p, ' ');
      p += w + 1;
      // The high bound must fit whole: its last character is at p + w - 1, and replace does not
      // check the length itself.
      if (p + w > len + 1) return;
      replace(p, high);
      p += w + 1;
    } else {
      p += w + 1;
    }
  }
}

// r counts positions in the record, q positions in the key. Lengths 5 (key), 0 (text), 3 and 8
// (key) get the offsets 1, 0, 6 and 9, and the two keys get the positions 1 and 6. Of an old
// KeyPosition it matters only whether it is above 0, so numbering twice gives the same result.
void NumberKeysAndOffsets(CommonBlock& cb) {
  long r = 1;
  long q = 1;
  const int total = EntriesInTable(cb);
  for (int i = 1; i <= total; ++i) {
    const int16_t length = cb.FieldTable(i, kDataLength);
    // q is 1 only until the first key has been counted, so this touches just the first data field,
    // whatever KeyPosition it had.
    if (length > 0 && q == 1) cb.FieldTable(i, kKeyPosition) = 1;
    if (length > 0 && cb.FieldTable(i, kKeyPosition) > 0) {
      cb.FieldTable(i, kKeyPosition) = Clamp16(q);
      q += length;
      cb.FieldTable(i, kAccessMode) = 2;
    }
    if (length == 0) {
      cb.FieldTable(i, kRecordOffset) = 0;
    } else {
      cb.FieldTable(i, kRecordOffset) = Clamp16(r);
      r += length;
    }
  }
}

void ComputeLengths(Runtime& rt) {
  CommonBlock& cb = rt.cb;
  if (cb.DerivedScreenFlag > 1) return;
  long record = 0;
  long key = 0;
  // The tables of a derived screen may lack fields of the base's record, and their sum would then
  // fall short, so the base's file is summed instead. If it cannot be opened, both lengths become
  // 0.
  if (cb.DerivedScreenFlag == 1) {
    const int ch = 2;
    if (rt.files.OpenInput(ch, StoredFileName(cb, cb.BaseScreenFileName)) == 0) {
      ScreenFileEntry entry;
      while (!rt.files.AtEnd(ch) && ReadScreenFileEntry(rt.files, ch, entry) == 0) {
        const int16_t length = entry.number[2];   // item 3
        record += length;
        // Keys count as the file stores them; the first data field is not made a key here as
        // NumberKeysAndOffsets does.
        if (entry.number[9] > 0) key += length;   // item 10: KeyPosition
      }
      rt.files.Close(ch);
    }
  } else {
    const int total = EntriesInTable(cb);
    for (int i = 1; i <= total; ++i) {
      const int16_t length = cb.FieldTable(i, kDataLength);
      record += length;
      if (cb.FieldTable(i, kKeyPosition) > 0) key += length;
    }
  }
  cb.ScreenRecordLength = Clamp16(record);
  cb.KeyLength = static_cast<float>(key);
  cb.FirstDataField = 0;
  cb.FirstDataLength = 0;
  // The first data field comes from the loaded tables in both cases, because it belongs to the
  // screen and not to the record. Without a data field both values stay 0.
  const int total = EntriesInTable(cb);
  for (int i = 1; i <= total; ++i) {
    if (cb.FieldTable(i, kDataLength) > 0) {
      cb.FirstDataField = static_cast<int16_t>(i);
      cb.FirstDataLength = cb.FieldTable(i, kDataLength);
      break;
    }
  }
}

int LoadDerivedScreen(Runtime& rt, const ScreenLoad& mode, std::string_view base_screen_file,
                      std::string* message) {
  CommonBlock& cb = rt.cb;
  // The record and key lengths of the base's family: its definition with
  // its keys numbered as the family's are.
  const std::string derived = cb.ScreenFileName;
  cb.ScreenFileName = std::string(base_screen_file);
  const int16_t flag = cb.DerivedScreenFlag;
  // ComputeLengths must sum the base just loaded into the tables. A flag of 1 would send it to
  // BaseScreenFileName, which is set only at the end of this function, and a higher flag would
  // make it return at once.
  cb.DerivedScreenFlag = 0;
  const int base = LoadScreen(rt, mode, message);
  cb.ScreenFileName = derived;
  if (base < 1) {
    cb.DerivedScreenFlag = flag;
    return base < 0 ? base : 0;
  }
  NumberKeysAndOffsets(cb);
  ComputeLengths(rt);
  const int16_t record = cb.ScreenRecordLength;
  const float key = cb.KeyLength;
  cb.DerivedScreenFlag = flag;
  // This load replaces the base in the tables. NumberKeysAndOffsets must not follow it: it would
  // overwrite the stored offsets with positions counted in the derived screen's own order.
  const int total = LoadScreen(rt, mode, message);
  if (total < 1) return total;
  cb.BaseScreenFileName = std::string(base_screen_file);
  cb.ScreenRecordLength = record;
  cb.KeyLength = key;
  cb.FirstDataField = 0;
  cb.FirstDataLength = 0;
  for (int i = 1; i <= EntriesInTable(cb); ++i)
    if (cb.FieldTable(i, kDataLength) > 0) {
      cb.FirstDataField = static_cast<int16_t>(i);
      cb.FirstDataLength = cb.FieldTable(i, kDataLength);
      break;
    }
  return total;
}

// ---- checking -------------------------------------------------------------

std::vector<ConsistencyFault> ConsistencyFaults(CommonBlock& cb, RuleCheck rule_check) {
  std::vector<ConsistencyFault> faults;
  // kRuleOk with entry 0 marks a fault that is told by its text and not by a rule outcome.
  auto show = [&](const std::string& text) { faults.push_back({kRuleOk, 0, 0, text}); };
  const int total = EntriesInTable(cb);
  const long width = cb.ScreenWidth;
  for (int a = 1; a <= total; ++a) {
    if (rule_check == RuleCheck::kCheck) {
      // The data-entry check of the rule.
      int excess = 0;
      const int outcome = CheckRuleText(cb, a, true, nullptr, &excess);
      if (outcome != kRuleOk) faults.push_back({outcome, a, excess, {}});
    }
    if (cb.DesignSwitch == 0) continue;
    auto at = [&](int entry, int column) -> long {
      return cb.FieldTable(entry, column);
    };
    const long row = at(a, kRow), col = at(a, kColumn);
    const long length = at(a, kDataLength), title = at(a, kTitleLength);
    const long offset = at(a, kRecordOffset), keypos = at(a, kKeyPosition);
    if (row <= 0) show(PositionMessage(a, 1, row));
    if (col <= 0) show(PositionMessage(a, 2, col));
    if (length + keypos > width) show(PositionMessage(a, 11, keypos));
    // A text item has length 0 and offset 0, a data field has neither, so offsets must be numbered
    // before this check. The offset -1 of a derived field without a place passes. An entry with
    // neither title nor data is also reported under position 3.
    if ((length == 0 && offset != 0) || (length != 0 && offset == 0) ||
        length + title <= 0 || length < 0)
      show(PositionMessage(a, 3, length));
    for (int k = kAccessMode; k <= kReserved17; ++k) {
      long max = 0;
      // Attributes without a case of their own must be 0, and a negative value is a fault in each
      // of them.
      switch (k) {
        case kAccessMode: max = 2; break;
        case kVideoAttribute: max = 3; break;
        case kForeground: case kBackground: max = 9; break;
        case kFlag10: case kFlag12: case kKeepValue: max = 1; break;
        case kKeyPosition: max = width; break;
        default: max = 0; break;
      }
      if (at(a, k) < 0 || at(a, k) > max) show(PositionMessage(a, k, at(a, k)));
    }
    // With MessageRow 24 the last usable row is 22, and a field in row 23 exceeds it by 1.
    const long last_row = cb.MessageRow - 2;
    if (row > last_row)
      show(FieldMessage(a) + " EXCEEDS LINE" + NumberText(last_row) + " BY" +
           NumberText(row - last_row));
    // The last column that title and data take up: column 70, title 5 and length 10 end at 84,
    // which is 4 beyond a width of 80.
    const long end = col + title + length - 1;
    if (end > width)
      show(FieldMessage(a) + " EXCEEDS SCREEN COLUMN" + NumberText(width) +
           " BY" + NumberText(end - width));
    for (int b = a + 1; b <= total; ++b) {
      if (at(b, kRow) != row) continue;
      // f is the left one of the two, or a when both start in the same column. If f starts at 10
      // with title 4 and length 6, it ends at 19, so g at 19 overlaps and g at 20 does not.
      const int f = at(b, kColumn) < col ? b : a;
      const int g = f == a ? b : a;
      if (at(g, kColumn) <=
          at(f, kColumn) + at(f, kTitleLength) + at(f, kDataLength) - 1)
        show(FieldMessage(f) + " OVERFLOWS INTO FIELD" + NumberText(g));
    }
  }
  return faults;
}

// ---- writing ---------------------------------------------------------------

std::string ScreenEntryText(const CommonBlock& cb, int entry) {
  if (entry < 1 || entry > kMaxFieldsCapacity) return {};
  return ScreenFileEntryText(EntryOfTables(cb, entry));
}

std::string ScreenFileText(const CommonBlock& cb) {
  std::string out;
  const int total = EntriesInTable(cb);
  for (int i = 1; i <= total; ++i) out += ScreenEntryText(cb, i);
  return out;
}

int WriteScreenFile(Runtime& rt, std::string_view name) {
  return rt.files.ReplaceWhole(StoredFileName(rt.cb, name), ScreenFileText(rt.cb));
}

// ---- records -------------------------------------------------------------

std::string FieldOfRecord(const CommonBlock& cb, int field,
                          std::string_view record) {
  if (field < 1 || field > EntriesInTable(cb)) return {};
  const int length = cb.FieldTable(field, kDataLength);
  if (length <= 0) return {};
  std::string value(static_cast<size_t>(length), ' ');
  const int offset = cb.FieldTable(field, kRecordOffset);
  if (offset < 1) return value;
  const size_t start = static_cast<size_t>(offset - 1);
  // A start beyond the end would make substr throw, so the blanks stay. With length 5, offset 8
  // and a record of 10 characters, three are copied and two blanks remain.
  if (start < record.size())
    value.replace(0, std::min(value.size(), record.size() - start),
                  record.substr(start, value.size()));
  return value;
}

std::string RecordKey(const CommonBlock& cb, std::string_view record) {
  std::string key;
  const int total = EntriesInTable(cb);
  for (int i = 1; i <= total; ++i) {
    const int position = cb.FieldTable(i, kKeyPosition);
    if (position <= 0 || cb.FieldTable(i, kDataLength) <= 0) continue;
    const std::string value = FieldOfRecord(cb, i, record);
    const size_t start = static_cast<size_t>(position - 1);
    // Key fields may stand in the table in another order than in the key. A field of 2 characters
    // at position 6 coming first makes the key 7 long, and one of 5 characters at position 1 then
    // fills the front.
    if (key.size() < start + value.size()) key.resize(start + value.size(), ' ');
    key.replace(start, value.size(), value);
  }
  return UpperCased(cb, key);
}

}  // namespace orbit
