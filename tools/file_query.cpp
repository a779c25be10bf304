#include "tools/file_query.h"

#include <cstdlib>
#include <iostream>

#include "common/editline.h"
#include "common/names.h"
#include "datafile/control_file.h"
#include "datafile/family.h"
#include "definition/definition.h"
#include "platform/cp437.h"
#include "query/query_eval.h"
#include "query/query_language.h"
#include "query/selection.h"
#include "query/sort_spec.h"
#include "tools/csv.h"
#include "tools/tool_session.h"

namespace orbit {
namespace {

constexpr const char* kUsage = "usage: orbit file query SCREEN --where QUERY [--sort N[-],...]";

int Fail(std::string* error, const std::string& why, int code = 1) {
  if (error) *error = why;
  return code;
}

std::string Title(const CommonBlock& cb, int f) {
  std::string t = cb.FieldTitle(f);
  while (!t.empty() && (t.back() == ' ' || t.back() == ':')) t.pop_back();
  const size_t start = t.find_first_not_of(' ');
  return start == std::string::npos ? "" : t.substr(start);
}

// The sort entries as the sort set-up leaves them after its finish.
int SetUpSort(CommonBlock& cb, const std::vector<QuerySortField>& sort, std::string* error) {
  ClearSort(cb);
  int n = 0;
  for (const QuerySortField& s : sort) {
    if (!UsableSortField(cb, s.field)) return Fail(error, "39-FIELD NUMBER WAS NOT SPECIFIED");
    for (int i = 1; i <= n; ++i)
      if (std::abs(cb.SortFieldList(i)) == s.field)
        return Fail(error, "field " + std::to_string(s.field) + " is named twice in --sort", 2);
    ++n;
    cb.SortFieldList(n) = static_cast<int16_t>(s.descending ? -s.field : s.field);
    cb.SortStart(n) = 1;
    cb.SortLength(n) = cb.FieldTable(s.field, kDataLength);
  }
  if (n == 0) return 0;
  int excess = 0;
  if (FinishSort(cb, &excess) == kSortTooLong) {
    ClearSort(cb);
    return Fail(error, "99-LENGTH EXCEEDS" + NumberText(cb.IndexRecordWords) + " BY" +
                           NumberText(excess) + ",SORT CANCELLED");
  }
  return 0;
}

// A field's characters in a record without its trailing blanks and NUL
// bytes (the record holds the field: its length and place are set).
std::string_view FieldText(const CommonBlock& cb, int f, std::string_view record) {
  const size_t start = static_cast<size_t>(cb.FieldTable(f, kRecordOffset) - 1);
  std::string_view v = start < record.size()
                           ? record.substr(start, static_cast<size_t>(cb.FieldTable(f, kDataLength)))
                           : std::string_view();
  while (!v.empty() && (v.back() == ' ' || v.back() == '\0')) v.remove_suffix(1);
  return v;
}

std::vector<std::string> Items(const std::string& s) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t comma = s.find(',', from);
    out.push_back(s.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) return out;
    from = comma + 1;
  }
}

int QueryFamily(const FileQueryCommand& c, std::ostream& out, std::string* error, int* selected) {
  ScreenPath sp;
  if (int r = ResolveScreenPath(c.screen, sp, error)) return r;
  ToolSession s(sp.folder);
  if (int r = s.LoadDefinition(sp.name, error)) return r;
  CommonBlock& cb = s.rt.cb;

  std::string message;
  if (!c.query.empty() &&
      EncodeQuery(cb, UppercaseText(cb, c.query), &message) != kQueryAccepted)
    return Fail(error, message);
  if (int r = SetUpSort(cb, c.sort, error)) return r;

  FileAccess access;
  access.message = &message;
  std::vector<int16_t> records;
  std::vector<std::string> texts;  // the selected records' texts, by record number
  const int opened = ReadControlFile(s.rt, access);
  if (opened != kIndexOk && opened != kIndexEmpty)
    return Fail(error, message.empty() ? cb.DataFileName + " cannot be read" : message);
  if (opened == kIndexOk) {
    if (OpenFamily(s.rt, access) != kIndexOk)
      return Fail(error, message.empty() ? cb.DataFileName + " cannot be read" : message);
    const int r = SelectRecords(s.rt, &records, {}, access, &texts);
    if (r == kQueryBug) {
      CloseFamily(s.rt, access);
      return Fail(error, message.empty() ? "47-QUERY BUG" : message);
    }
    if (r != kIndexOk) {
      CloseFamily(s.rt, access);
      return Fail(error, "the file cannot be read ('orbit file check' tells more)");
    }
  }

  std::vector<int> fields;
  for (int f = 1; f <= cb.FieldTotal && f <= kMaxFieldsCapacity; ++f)
    if (cb.FieldTable(f, kDataLength) > 0 && cb.FieldTable(f, kRecordOffset) > 0)
      fields.push_back(f);
  std::vector<std::string> values;
  for (int f : fields) values.push_back(Cp437ToUtf8(Title(cb, f)));
  std::string text = CsvLine(values);
  for (int16_t n : records) {
    const std::string& record = texts[static_cast<size_t>(n)];
    for (size_t k = 0; k < fields.size(); ++k) {
      if (k) text += ',';
      AppendPcTextCsvField(text, FieldText(cb, fields[k], record));
    }
    text += "\r\n";
    if (text.size() >= (1u << 16)) {
      out << text;
      text.clear();
    }
  }
  if (opened == kIndexOk) CloseFamily(s.rt, access);
  out << text;
  out.flush();
  if (selected) *selected = static_cast<int>(records.size());
  if (!out) return Fail(error, "the output cannot be written");
  return 0;
}

}  // namespace

int RunFileQuery(const FileQueryCommand& c, std::ostream& out, std::string* error, int* selected) {
  const int r = QueryFamily(c, out, error, selected);
  if (r) NameByHostPath(error, c.screen);
  return r;
}

int FileQueryMain(const std::vector<std::string>& args) {
  auto usage = [](const std::string& why) {
    std::cerr << "orbit file query: " << why << "\n" << kUsage << "\n";
    return 2;
  };
  FileQueryCommand c;
  bool have_where = false;
  std::vector<std::string> names;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--where") {
      if (i + 1 >= args.size()) return usage("--where needs a query");
      c.query = args[++i];
      have_where = true;
    } else if (a == "--sort") {
      if (i + 1 >= args.size()) return usage("--sort needs field numbers");
      const std::string v = args[++i];
      for (const std::string& item : Items(v)) {
        QuerySortField s;
        std::string digits = item;
        if (!digits.empty() && digits.back() == '-') {
          s.descending = true;
          digits.pop_back();
        }
        if (digits.empty() || digits.size() > 3 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
          return usage("--sort takes field numbers, each with an optional \"-\": " + v);
        s.field = std::atoi(digits.c_str());
        c.sort.push_back(s);
      }
    } else if (!a.empty() && a[0] == '-') {
      return usage("unknown option " + a);
    } else {
      names.push_back(a);
    }
  }
  if (names.size() != 1) return usage("one screen file is needed");
  if (!have_where) return usage("--where is needed (--where \"\" selects every record)");
  c.screen = names[0];
  std::string error;
  const int r = RunFileQuery(c, std::cout, &error);
  if (r != 0) std::cerr << "orbit file query: " << error << "\n";
  return r;
}

}  // namespace orbit
