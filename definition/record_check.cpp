#include "definition/record_check.h"

#include <algorithm>

#include "definition/definition.h"
#include "definition/rules.h"
#include "platform/files.h"

namespace orbit {
namespace {

bool Letter(char c) { return c >= 'A' && c <= 'Z'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// The characters each type of an edit specification takes, and how a
// refusal names them.
struct TypeRule {
  char type;  // 0: every type letter not listed
  bool (*accepts)(char c);
  const char* what;
};
constexpr TypeRule kTypeRules[] = {
    {'L', [](char) { return true; }, "ANY CHARACTER"},
    {'B', [](char c) { return Letter(c) || Digit(c) || c == ' '; }, "LETTERS, DIGITS AND BLANKS"},
    {'N', [](char c) { return Digit(c); }, "DIGITS ONLY"},
    {0, [](char c) { return Letter(c) || c == ' '; }, "LETTERS AND BLANKS"},
};
constexpr TypeRule kNumericRule = {
    '#', [](char c) { return Digit(c) || c == ' ' || c == '.' || c == '+' || c == '-'; },
    "A NUMBER"};

const TypeRule& RuleOfType(const CommonBlock& cb, char t) {
  if (t != '\0' && cb.NumericTypeCodes.find(t) != std::string::npos) return kNumericRule;
  for (const TypeRule& r : kTypeRules)
    if (r.type == t) return r;
  return kTypeRules[3];
}

std::string Trimmed(std::string_view s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}

std::string Padded(std::string s, int width) {
  s.resize(static_cast<size_t>(std::max(0, width)), ' ');
  return s;
}

}  // namespace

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
    if (len <= 0 || off < 1 || off - 1 + len > static_cast<int>(record.size())) continue;
    record.replace(static_cast<size_t>(off - 1), static_cast<size_t>(len),
                   Padded(values[static_cast<size_t>(f - 1)], len));
  }
  return record;
}

std::string TitleInMessages(const CommonBlock& cb, int f) {
  std::string t = cb.FieldTitle(f);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  if (t.empty()) return "FIELD #" + std::to_string(f);
  return t;
}

std::string EnteredValue(const CommonBlock& cb, std::string_view typed) { return UpperKey(cb, typed); }

int CheckFieldValue(const CommonBlock& cb, int f, std::string_view value, std::string* message) {
  auto refuse = [&](int code, const std::string& text) {
    if (message) *message = text;
    return code;
  };
  if (f < 1 || f > cb.FieldTotal) return kEntryOk;
  const std::string format = ExpandEditSpec(cb, f);
  const size_t last = value.find_last_not_of(' ');
  const bool blank = last == std::string_view::npos;
  if (!blank && !format.empty()) {
    for (size_t i = 0; i <= last; ++i) {
      const char t = i < format.size() ? format[i] : 'L';
      const TypeRule& rule = RuleOfType(cb, t);
      if (!rule.accepts(value[i]))
        return refuse(kEntryBadCharacter, "24-POSITION" + NumberText(static_cast<long>(i) + 1) +
                                              "OF " + TitleInMessages(cb, f) + " TAKES " + rule.what);
    }
  }
  if (blank && f == cb.FirstDataField)
    return refuse(kEntryEmptyKey, "34-" + TitleInMessages(cb, f) + " (KEY) MUST NOT BE EMPTY");
  const ParsedRule rule = ParseRule(cb, f);
  if (rule.kind == RuleKind::kValueList &&
      !ValueListAccepts(rule.values, value, IsNumericSpec(cb, cb.FieldEditSpec(f))))
    return refuse(kEntryNotInList, "25-" + (blank ? std::string("A BLANK VALUE") : Trimmed(value)) +
                                       " IS NOT ALLOWED IN " + TitleInMessages(cb, f));
  return kEntryOk;
}

std::string DuplicateKeyText(std::string_view sort_value, std::string_view file) {
  std::string shown(sort_value);
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return "26-KEY " + shown + " ALREADY EXISTS IN " + std::string(file);
}

std::vector<int> RowFields(const CommonBlock& cb) {
  std::vector<int> out;
  for (int f = 1; f <= cb.FieldTotal && f <= kMaxFieldsCapacity; ++f)
    if (cb.FieldTable(f, kDataLength) > 0 && cb.FieldTable(f, kRecordOffset) > 0) out.push_back(f);
  return out;
}

// ---- RecordChecker ---------------------------------------------------------

RecordChecker::RecordChecker(const CommonBlock& cb, RowCase row_case)
    : cb_(cb), row_case_(row_case), file_(cb.DataFileName), columns_(RowFields(cb)) {
  if (file_.size() >= 4 && file_[file_.size() - 4] == '.') file_.resize(file_.size() - 4);
}

int RecordChecker::ColumnOf(int entry) const {
  const auto at = std::find(columns_.begin(), columns_.end(), entry);
  return at == columns_.end() ? 0 : static_cast<int>(at - columns_.begin()) + 1;
}

void RecordChecker::Hold(std::string_view record, int number) {
  std::vector<int>& records = holders_[RecordKey(cb_, record)];
  if (std::find(records.begin(), records.end(), number) == records.end()) records.push_back(number);
}

int RecordChecker::HolderOf(std::string_view key, int except) const {
  auto it = holders_.find(std::string(key));
  if (it == holders_.end()) return 0;
  for (int n : it->second)
    if (n != except) return n;
  return 0;
}

RecordFault RecordChecker::CheckValues(std::string_view record, const std::vector<int>& fields) const {
  RecordFault fault;
  for (int f : fields.empty() ? columns_ : fields) {
    fault.outcome = CheckFieldValue(cb_, f, FieldOfRecord(cb_, f, record), &fault.message);
    if (fault.ok()) continue;
    fault.field = f;
    fault.column = ColumnOf(f);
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
  fault.message = DuplicateKeyText(UpperKey(cb_, FieldOfRecord(cb_, cb_.FirstDataField, record)), file_);
  return fault;
}

RecordFault RecordChecker::Check(std::string_view record) const {
  RecordFault fault = CheckValues(record);
  return fault.ok() ? KeyHeldByAnother(record) : fault;
}

RecordFault RecordChecker::Take(std::string_view record, int number) {
  RecordFault fault = Check(record);
  if (fault.ok()) Hold(record, number);
  return fault;
}

RecordFault RecordChecker::TakeRow(const std::vector<std::string>& values, int number,
                                   std::string* record) {
  RecordFault fault;
  if (values.size() != columns_.size()) {
    fault.outcome = kEntryNotFitting;
    fault.message = std::to_string(values.size()) + " columns, expected " +
                    std::to_string(columns_.size());
    return fault;
  }
  std::string rec(static_cast<size_t>(std::max<int>(0, cb_.ScreenRecordLength)), ' ');
  for (size_t k = 0; k < columns_.size(); ++k) {
    const int f = columns_[k];
    const std::string value =
        row_case_ == RowCase::kAsTyped ? EnteredValue(cb_, values[k]) : values[k];
    const int len = cb_.FieldTable(f, kDataLength);
    const size_t at = static_cast<size_t>(cb_.FieldTable(f, kRecordOffset) - 1);
    if (static_cast<int>(value.size()) > len || at + value.size() > rec.size()) {
      fault.outcome = kEntryNotFitting;
      fault.field = f;
      fault.column = static_cast<int>(k) + 1;
      fault.message = "the value has " + std::to_string(value.size()) +
                      " characters, the field holds " + std::to_string(len);
      return fault;
    }
    rec.replace(at, value.size(), value);
  }
  fault = Take(rec, number);
  if (record) *record = std::move(rec);
  return fault;
}

}  // namespace orbit
