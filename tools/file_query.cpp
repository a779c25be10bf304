/*
 * Prints the records a query selects as CSV. FileQueryMain parses the words into a
 * FileQueryCommand, and RunFileQuery wraps QueryFamily to put the host path into its messages.
 * QueryFamily loads the definition, encodes the query and the sort into the session's common
 * block, and only then lets SelectRecords read the family, since the selection takes both from
 * there. The title row and the rows are built from one list of fields, so their columns line up.
 */
#include "tools/file_query.h"

#include <cstdlib>
#include <iostream>

#include "common/editline.h"
#include "common/names.h"
#include "common/text.h"
#include "datafile/control_file.h"
#include "datafile/family.h"
#include "definition/definition.h"
#include "platform/cp437.h"
#include "query/query_eval.h"
#include "query/query_language.h"
#include "query/selection.h"
#include "query/sort_spec.h"
#include "tools/command_line.h"
#include "tools/csv.h"
#include "tools/file_tool.h"
#include "tools/tool_session.h"

namespace orbit {
namespace {

constexpr const char* kUsage = "usage: orbit file query SCREEN --where QUERY [--sort N[-],...]";

constexpr const char* kQueryText =
    "Prints the records that the query selects as CSV, title row first, in index\n"
    "order or, with --sort, in the order of the sort entries (N a field number\n"
    "as in queries, \"-\" descending; the first is the most significant). A bad\n"
    "query or sort is refused with its numbered message. As on the screens, \"=\"\n"
    "holds when the field begins with the value, case ignored, and \"_\" is a\n"
    "character like any other.";

// The sort entries as the sort set-up leaves them after its finish.
int SetUpSort(CommonBlock& cb, const std::vector<QuerySortField>& sort, std::string* error) {
  // Done even when no sort is asked for, so that the early return below leaves no sort entry
  // behind.
  ClearSort(cb);
  int n = 0;
  for (const QuerySortField& s : sort) {
    if (!UsableSortField(cb, s.field)) return ToolFailure(error, "39-FIELD NUMBER WAS NOT SPECIFIED");
    // Compares without the sign, since "3" and "3-" name the same field; "3,3-" is therefore
    // refused as a duplicate.
    for (int i = 1; i <= n; ++i)
      if (std::abs(cb.SortFieldList(i)) == s.field)
        return ToolFailure(error, "field " + std::to_string(s.field) + " is named twice in --sort", 2);
    ++n;
    // The sign carries the direction: field 12 descending is stored as -12.
    cb.SortFieldList(n) = static_cast<int16_t>(s.descending ? -s.field : s.field);
    // The sort covers the whole field, from its first character over its full length.
    cb.SortStart(n) = 1;
    cb.SortLength(n) = cb.FieldTable(s.field, kDataLength);
  }
  if (n == 0) return 0;
  int excess = 0;
  // The limit applies to all entries together, so it can only be tested after the last one. The
  // entries are cleared before the refusal so that no unusable sort stays in the common block.
  if (FinishSort(cb, &excess) == kSortTooLong) {
    ClearSort(cb);
    return ToolFailure(error, "99-LENGTH EXCEEDS" + NumberText(cb.IndexRecordWords) + " BY" +
                              NumberText(excess) + ",SORT CANCELLED");
  }
  return 0;
}

// A field's characters in a record without its trailing blanks and NUL
// bytes (the record holds the field: its length and place are set).
std::string_view FieldText(const CommonBlock& cb, int f, std::string_view record) {
  // Offsets in the field table count from 1. With offset 11 and length 5, a record of 13
  // characters yields the 3 characters from index 10 on.
  const size_t start = static_cast<size_t>(cb.FieldTable(f, kRecordOffset) - 1);
  // The test keeps substr from throwing when the record ends before the field. The result is a
  // view into the record and is valid only as long as the record's text is.
  std::string_view v = start < record.size()
                           ? record.substr(start, static_cast<size_t>(cb.FieldTable(f, kDataLength)))
                           : std::string_view();
  return WithoutTrailingBlanksOrNulsView(v);
}

// Splits at commas and keeps empty items: "3," gives "3" and "", and an empty text gives one empty
// item. The caller refuses these, so a stray comma is noticed.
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
  // An empty query is valid here and skips the encoder, unlike in update and delete, where it is
  // refused.
  if (!c.query.empty() &&
      EncodeQuery(cb, UpperCased(cb, c.query), &message) != kQueryAccepted)
    return ToolFailure(error, message);
  if (int r = SetUpSort(cb, c.sort, error)) return r;

  FileAccess access;
  access.message = &message;
  std::vector<int16_t> records;
  std::vector<std::string> texts;  // the selected records' texts, by record number
  const int opened = ReadControlFile(s.rt, access);
  // An empty family is no error: it is not opened, and the output is the title row alone.
  if (opened != kIndexOk && opened != kIndexEmpty)
    return ToolFailure(error, message.empty() ? cb.DataFileName + " cannot be read" : message);
  if (opened == kIndexOk) {
    if (OpenFamily(s.rt, access) != kIndexOk)
      return ToolFailure(error, message.empty() ? cb.DataFileName + " cannot be read" : message);
    const int r = SelectRecords(s.rt, &records, {}, access, &texts);
    // An evaluation error is told apart from a read error because it has its own message. Both
    // paths must close the family, which is open by now.
    if (r == kQueryBug) {
      CloseFamily(s.rt, access);
      return ToolFailure(error, message.empty() ? "47-QUERY BUG" : message);
    }
    if (r != kIndexOk) {
      CloseFamily(s.rt, access);
      return ToolFailure(error, "the file cannot be read ('orbit file check' tells more)");
    }
  }

  std::vector<int> fields;
  // Fields without a length or a place in the record are left out. FieldText relies on this, since
  // it subtracts 1 from the offset.
  for (int f = 1; f <= cb.FieldTotal && f <= kMaxFieldsCapacity; ++f)
    if (cb.FieldTable(f, kDataLength) > 0 && cb.FieldTable(f, kRecordOffset) > 0)
      fields.push_back(f);
  std::vector<std::string> values;
  for (int f : fields) values.push_back(Cp437ToUtf8(TitleWithoutColon(cb.FieldTitle(f))));
  std::string text = CsvLine(values);
  for (int16_t n : records) {
    // texts is indexed by record number, while records gives the order of output, so a sort does
    // not move any text.
    const std::string& record = texts[static_cast<size_t>(n)];
    for (size_t k = 0; k < fields.size(); ++k) {
      if (k) text += ',';
      AppendPcTextCsvField(text, FieldText(cb, fields[k], record));
    }
    text += "\r\n";
    // Written out in pieces of about 64 KiB, so that a large selection does not build up in one
    // string.
    if (text.size() >= (1u << 16)) {
      out << text;
      text.clear();
    }
  }
  if (opened == kIndexOk) CloseFamily(s.rt, access);
  out << text;
  out.flush();
  if (selected) *selected = static_cast<int>(records.size());
  // A stream keeps its error state, so this one test after the flush also catches a failure in an
  // earlier piece.
  if (!out) return ToolFailure(error, "the output cannot be written");
  return 0;
}

}  // namespace

// Messages from below may name the file as the session sees it, so failures of every kind pass
// through NameByHostPath with the path the user typed.
int RunFileQuery(const FileQueryCommand& c, std::ostream& out, std::string* error, int* selected) {
  const int r = QueryFamily(c, out, error, selected);
  if (r) NameByHostPath(error, c.screen);
  return r;
}

int FileQueryMain(const std::vector<std::string>& args) {
  FileQueryCommand c;
  std::string sort;
  std::vector<std::string> names;
  CommandLine cl("orbit file query", kUsage, kQueryText, FileCommandFooter());
  cl.Value("--where", c.query, "QUERY", "a query",
           "the records to print, as data entry's query (\"\" selects every record)")
      .Value("--sort", sort, "N[-],...", "field numbers",
             "the order: field numbers, \"-\" descending, the most significant first")
      .Operands(names, "SCREEN", "the screen file");
  if (auto status = cl.Parse(args)) return *status;
  if (cl.Given("--sort")) {
    for (const std::string& item : Items(sort)) {
      QuerySortField s;
      std::string digits = item;
      // The "-" is cut off first and the rest must be digits: "12-" is field 12 descending, while
      // "-" and "12--" are refused.
      if (!digits.empty() && digits.back() == '-') {
        s.descending = true;
        digits.pop_back();
      }
      // At most three digits, so atoi cannot overflow.
      if (digits.empty() || digits.size() > 3 ||
          digits.find_first_not_of("0123456789") != std::string::npos)
        return cl.Usage("--sort takes field numbers, each with an optional \"-\": " + sort);
      s.field = std::atoi(digits.c_str());
      c.sort.push_back(s);
    }
  }
  if (names.size() != 1) return cl.Usage("one screen file is needed");
  // The option itself is required although its text may be empty, so that printing the whole file
  // is an explicit choice.
  if (!cl.Given("--where")) return cl.Usage("--where is needed (--where \"\" selects every record)");
  c.screen = names[0];
  std::string error;
  const int r = RunFileQuery(c, std::cout, &error);
  if (r != 0) std::cerr << "orbit file query: " << error << "\n";
  return r;
}

}  // namespace orbit
