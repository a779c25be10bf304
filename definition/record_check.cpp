/*
 * Checks field values and whole records against the rules of the current screen, and reports the
 * first fault with its code, message and place. RecordChecker gathers the stored fields and their
 * rules once, when it is built, then tests a record's values first and its key only if they pass.
 * Keys are remembered in a hash table with up to two record numbers each: Hold fills it and
 * HolderOf asks it. A repeated key is therefore found only against records held earlier.
 */
#include "definition/record_check.h"

#include <algorithm>

#include "common/text.h"
#include "definition/definition.h"
#include "definition/rules.h"
#include "platform/files.h"

namespace orbit {
namespace {

// Capitals only. Lower-case input passes the letter types only if it was upper-cased first, as
// EnteredValue and TakeRow do for typed values.
bool Letter(char c) { return c >= 'A' && c <= 'Z'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// The characters each type of an edit specification takes, and how a
// refusal names them.
struct TypeRule {
  char type;  // 0: every type letter not listed
  bool (*accepts)(char c);
  const char* what;
};
// The row with type 0 must stay at index 3, because RuleOfType falls back to it by that index.
constexpr TypeRule kTypeRules[] = {
    {'L', [](char) { return true; }, "ANY CHARACTER"},
    {'B', [](char c) { return Letter(c) || Digit(c) || c == ' '; }, "LETTERS, DIGITS AND BLANKS"},
    {'N', [](char c) { return Digit(c); }, "DIGITS ONLY"},
    {0, [](char c) { return Letter(c) || c == ' '; }, "LETTERS AND BLANKS"},
};
// Judges single characters, not their order, so "1-2" passes as well as "-12".
constexpr TypeRule kNumericRule = {
    '#', [](char c) { return Digit(c) || c == ' ' || c == '.' || c == '+' || c == '-'; },
    "A NUMBER"};

const TypeRule& RuleOfType(const CommonBlock& cb, char t) {
  // Asked before the table, so a letter listed in NumericTypeCodes takes the number rule even if
  // the table has a row for it.
  if (t != '\0' && cb.NumericTypeCodes.find(t) != std::string::npos) return kNumericRule;
  for (const TypeRule& r : kTypeRules)
    if (r.type == t) return r;
  return kTypeRules[3];
}

}  // namespace

// Value f - 1 belongs to entry f, the numbering RecordOfValues expects back.
RecordValues ValuesOfRecord(const CommonBlock& cb, std::string_view record) {
  RecordValues values;
  for (int f = 1; f <= cb.FieldTotal && f <= kMaxFieldsCapacity; ++f)
    values.push_back(FieldOfRecord(cb, f, record));
  return values;
}

std::string RecordOfValues(const CommonBlock& cb, const RecordValues& values) {
  std::string record(static_cast<size_t>(std::max<int>(0, cb.ScreenRecordLength)), ' ');
  for (int f = 1; f <= cb.FieldTotal && f <= static_cast<int>(values.size()); ++f) {
    const int len = cb.FieldTable(f, kDataLength);
    const int off = cb.FieldTable(f, kRecordOffset);
    // An entry that would reach past the record is left out: in a record of 12, length 5 fits at
    // position 8 (7 + 5 = 12) but not at 9.
    if (len <= 0 || off < 1 || off - 1 + len > static_cast<int>(record.size())) continue;
    record.replace(static_cast<size_t>(off - 1), static_cast<size_t>(len),
                   Padded(values[static_cast<size_t>(f - 1)], len));
  }
  return record;
}

std::string TitleInMessages(const CommonBlock& cb, int f) {
  std::string t = cb.FieldTitle(f);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  // A title of blanks only counts as none: entry 7 is then called "FIELD #7".
  if (t.empty()) return "FIELD #" + std::to_string(f);
  return t;
}

std::string EnteredValue(const CommonBlock& cb, std::string_view typed) { return UpperCased(cb, typed); }

FieldRules RulesOfField(const CommonBlock& cb, int f) {
  FieldRules r;
  r.entry = f;
  // An entry out of range keeps empty rules, and CheckFieldValue accepts any value for it.
  if (f < 1 || f > cb.FieldTotal) return r;
  r.format = ExpandEditSpec(cb, f);
  r.rule = ParseRule(cb, f);
  r.numeric = IsNumericSpec(cb, cb.FieldEditSpec(f));
  return r;
}

int CheckFieldValue(const CommonBlock& cb, int f, std::string_view value, std::string* message) {
  if (f < 1 || f > cb.FieldTotal) return kEntryOk;
  // Works the rules out anew at each call. For many records, RecordChecker keeps them and calls
  // the other form.
  return CheckFieldValue(cb, RulesOfField(cb, f), value, message);
}

// The tests run in the order characters, empty key, value list, and the first refusal wins.
// `message` may be null and is left alone when the value is accepted.
int CheckFieldValue(const CommonBlock& cb, const FieldRules& rules, std::string_view value,
                    std::string* message) {
  auto refuse = [&](int code, const std::string& text) {
    if (message) *message = text;
    return code;
  };
  const int f = rules.entry;
  if (f < 1 || f > cb.FieldTotal) return kEntryOk;
  const std::string& format = rules.format;
  // Trailing blanks are padding and are not checked, while leading and inner ones are.
  const size_t last = value.find_last_not_of(' ');
  const bool blank = last == std::string_view::npos;
  if (!blank && !format.empty()) {
    for (size_t i = 0; i <= last; ++i) {
      // Positions past the end of the format take any character: with format "NN", the X of "12X"
      // passes.
      const char t = i < format.size() ? format[i] : 'L';
      const TypeRule& rule = RuleOfType(cb, t);
      if (!rule.accepts(value[i]))
        return refuse(kEntryBadCharacter, "24-POSITION" + NumberText(static_cast<long>(i) + 1) +
                                              "OF " + TitleInMessages(cb, f) + " TAKES " + rule.what);
    }
  }
  // Only the first data field must be filled. A blank elsewhere can still be refused by the value
  // list below.
  if (blank && f == cb.FirstDataField)
    return refuse(kEntryEmptyKey, "34-" + TitleInMessages(cb, f) + " (KEY) MUST NOT BE EMPTY");
  if (rules.rule.kind == RuleKind::kValueList &&
      !ValueListAccepts(rules.rule.values, value, rules.numeric))
    return refuse(kEntryNotInList, "25-" + (blank ? std::string("A BLANK VALUE") : WithoutOuterBlanks(value)) +
                                       " IS NOT ALLOWED IN " + TitleInMessages(cb, f));
  return kEntryOk;
}

std::string DuplicateKeyText(std::string_view sort_value, std::string_view file) {
  std::string shown(sort_value);
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return "26-KEY " + shown + " ALREADY EXISTS IN " + std::string(file);
}

// A place in this list is a column number: if entries 2 and 5 qualify, the first value of a row
// belongs to entry 2 and the second to entry 5.
std::vector<int> RowFields(const CommonBlock& cb) {
  std::vector<int> out;
  for (int f = 1; f <= cb.FieldTotal && f <= kMaxFieldsCapacity; ++f)
    if (cb.FieldTable(f, kDataLength) > 0 && cb.FieldTable(f, kRecordOffset) > 0) out.push_back(f);
  return out;
}

// ---- RecordChecker ---------------------------------------------------------

RecordChecker::RecordChecker(const CommonBlock& cb, RowCase row_case)
    : cb_(cb), row_case_(row_case), file_(cb.DataFileName), columns_(RowFields(cb)) {
  // Cuts a three-character extension, so that the duplicate-key message shows the bare file name.
  if (file_.size() >= 4 && file_[file_.size() - 4] == '.') file_.resize(file_.size() - 4);
  // rules_ runs parallel to columns_, which lets CheckValues derive the column from the index.
  for (int f : columns_) rules_.push_back(RulesOfField(cb, f));
  const std::string blank(static_cast<size_t>(std::max<int>(0, cb.ScreenRecordLength)), ' ');
  // Every key is held at this one width, so keys_ can be a single string cut by index.
  key_width_ = RecordKey(cb, blank).size();
}

int RecordChecker::ColumnOf(int entry) const {
  const auto at = std::find(columns_.begin(), columns_.end(), entry);
  return at == columns_.end() ? 0 : static_cast<int>(at - columns_.begin()) + 1;
}

// The slot of `key` (key_width_ bytes): the one that holds it, or the
// empty one where it would go.
size_t RecordChecker::Slot(std::string_view key) const {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
  // The mask needs a size that is a power of two, which Grow keeps (64, then doubled). slots_ must
  // not be empty here: Hold grows it first and HolderOf returns early.
  const size_t mask = slots_.size() - 1;
  // The shift mixes high hash bits into the low ones the mask keeps. The search wraps round and
  // ends because Hold leaves at least half of the slots free.
  for (size_t s = static_cast<size_t>(h ^ (h >> 29)) & mask;; s = (s + 1) & mask) {
    const uint32_t at = slots_[s];
    // A slot holds the key's index plus 1, and 0 means free. With a key width of 6, the value 3
    // stands for bytes 12 to 17 of keys_.
    if (at == 0 || std::string_view(keys_).substr((at - 1) * key_width_, key_width_) == key) return s;
  }
}

void RecordChecker::Grow() {
  std::vector<uint32_t> old(std::max<size_t>(64, slots_.size() * 2), 0);
  // Swapped before the loop, because Slot must search the new empty table. The old slots are not
  // needed, as the keys themselves are in keys_.
  old.swap(slots_);
  for (size_t i = 0; i < first_.size(); ++i)
    slots_[Slot(std::string_view(keys_).substr(i * key_width_, key_width_))] =
        static_cast<uint32_t>(i + 1);
}

void RecordChecker::Hold(std::string_view record, int number) {
  std::string key = RecordKey(cb_, record);
  key.resize(key_width_, ' ');
  // Must come before Slot, since growing moves the positions. With 32 keys held, the next call
  // doubles 64 slots to 128.
  if ((first_.size() + 1) * 2 > slots_.size()) Grow();
  const size_t s = Slot(key);
  if (slots_[s] == 0) {
    // keys_, first_ and second_ grow together, so one index serves all three. The slot gets the
    // new size, which is that index plus 1.
    keys_ += key;
    first_.push_back(number);
    second_.push_back(0);
    slots_[s] = static_cast<uint32_t>(first_.size());
    return;
  }
  const size_t i = slots_[s] - 1;
  // Two different numbers are enough to name a holder other than a given record. If 4, 9 and 12
  // share a key, 4 and 9 are kept; HolderOf answers 9 for 4, and 4 for 9 or 12.
  if (second_[i] == 0 && first_[i] != number) second_[i] = number;
}

int RecordChecker::HolderOf(std::string_view key, int except) const {
  if (slots_.empty()) return 0;
  std::string k(key);
  k.resize(key_width_, ' ');
  const uint32_t at = slots_[Slot(k)];
  if (at == 0) return 0;
  // second_ is 0 when `except` alone holds the key, so a record does not clash with itself. As 0
  // means no holder, record numbers must not be 0.
  return first_[at - 1] != except ? first_[at - 1] : second_[at - 1];
}

// An empty `fields` checks every column. The first fault in column order is returned, whatever the
// order of `fields`.
RecordFault RecordChecker::CheckValues(std::string_view record, const std::vector<int>& fields) const {
  RecordFault fault;
  for (size_t k = 0; k < rules_.size(); ++k) {
    const FieldRules& rules = rules_[k];
    if (!fields.empty() && std::find(fields.begin(), fields.end(), rules.entry) == fields.end())
      continue;
    // The field's characters in the record (blanks where it is short).
    const int f = rules.entry;
    // RowFields let in only positions and lengths above 0, so the subtraction cannot wrap.
    const size_t at = static_cast<size_t>(cb_.FieldTable(f, kRecordOffset) - 1);
    const size_t len = static_cast<size_t>(cb_.FieldTable(f, kDataLength));
    const std::string_view value =
        at + len <= record.size() ? record.substr(at, len) : std::string_view();
    // A copy is made only when the record is too short: length 5 at position 8 needs 12
    // characters, so a record of 10 goes this way.
    const std::string padded = value.size() == len ? std::string() : FieldOfRecord(cb_, f, record);
    fault.outcome =
        CheckFieldValue(cb_, rules, value.size() == len ? value : padded, &fault.message);
    if (fault.ok()) continue;
    fault.field = f;
    fault.column = static_cast<int>(k) + 1;
    return fault;
  }
  fault.message.clear();
  return fault;
}

RecordFault RecordChecker::KeyHeldByAnother(std::string_view record, int number) const {
  RecordFault fault;
  const int holder = HolderOf(RecordKey(cb_, record), number);
  if (holder == 0) return fault;
  fault.outcome = kEntryDuplicateKey;
  fault.field = cb_.FirstDataField;
  fault.column = ColumnOf(fault.field);
  fault.other_record = holder;
  // Shows the first data field only, though the comparison used the whole of RecordKey.
  fault.message =
      DuplicateKeyText(UpperCased(cb_, FieldOfRecord(cb_, cb_.FirstDataField, record)), file_);
  return fault;
}

RecordFault RecordChecker::Check(std::string_view record) const {
  RecordFault fault = CheckValues(record);
  return fault.ok() ? KeyHeldByAnother(record) : fault;
}

RecordFault RecordChecker::Take(std::string_view record, int number) {
  RecordFault fault = Check(record);
  // A refused record is not held, so its key does not block a later one.
  if (fault.ok()) Hold(record, number);
  return fault;
}

RecordFault RecordChecker::TakeRow(const std::vector<std::string>& values, int number,
                                   std::string* record) {
  RecordFault fault;
  // Tested first, because the loop below reads one value per column.
  if (values.size() != columns_.size()) {
    fault.outcome = kEntryNotFitting;
    fault.message = std::to_string(values.size()) + " columns, expected " +
                    std::to_string(columns_.size());
    return fault;
  }
  std::string rec(static_cast<size_t>(std::max<int>(0, cb_.ScreenRecordLength)), ' ');
  for (size_t k = 0; k < columns_.size(); ++k) {
    const int f = columns_[k];
    const std::string& value = values[k];
    const int len = cb_.FieldTable(f, kDataLength);
    const size_t at = static_cast<size_t>(cb_.FieldTable(f, kRecordOffset) - 1);
    // A value that is too long is refused, never cut.
    if (static_cast<int>(value.size()) > len || at + value.size() > rec.size()) {
      fault.outcome = kEntryNotFitting;
      fault.field = f;
      fault.column = static_cast<int>(k) + 1;
      fault.message = "the value has " + std::to_string(value.size()) +
                      " characters, the field holds " + std::to_string(len);
      return fault;
    }
    // Replaces as many characters as it puts in, so the record keeps its length and a short value
    // is followed by blanks.
    rec.replace(at, value.size(), value);
  }
  // Taken as typed: the line editor upper-cases what is typed
  // (EnteredValue, here for the whole record at once).
  if (row_case_ == RowCase::kAsTyped) UpperCaseInPlace(cb_, rec);
  // Upper-casing has to come before this, as the letter types take capitals only and the key is
  // held as it stands here.
  fault = Take(rec, number);
  // Handed back even when Take found a fault, but not after the two returns for values that do not
  // fit.
  if (record) *record = std::move(rec);
  return fault;
}

}  // namespace orbit
