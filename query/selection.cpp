#include "query/selection.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "common/names.h"
#include "common/text.h"
#include "datafile/data_records.h"
#include "datafile/family.h"
#include "datafile/index_ops.h"
#include "definition/definition.h"
#include "definition/rules.h"
#include "query/query_eval.h"

namespace orbit {
namespace {

constexpr int kProgressEvery = 1000;
// A data file larger than this is read a record at a time.
constexpr long kWholeReadLimit = 64L << 20;

// A sort entry as the comparison needs it.
struct SortPart {
  int field;
  size_t start;
  size_t length;
  bool numeric;
  bool descending;
};

std::vector<SortPart> SortParts(const CommonBlock& cb) {
  std::vector<SortPart> parts;
  const int total = std::clamp<int>(cb.FieldTotal, 0, kMaxFieldsCapacity);
  for (int i = 1; i <= total && cb.SortFieldList(i) != 0; ++i) {
    const int f = std::abs(cb.SortFieldList(i));
    if (f < 1 || f > total) continue;
    parts.push_back({f, static_cast<size_t>(std::max<int>(1, cb.SortStart(i)) - 1),
                     static_cast<size_t>(std::max<int>(0, cb.SortLength(i))),
                     IsNumericSpec(cb, cb.FieldEditSpec(f)), cb.SortFieldList(i) < 0});
  }
  return parts;
}

}  // namespace

void SortRecords(const CommonBlock& cb, std::vector<int16_t>& records,
                 const std::function<std::string(int)>& read) {
  const std::vector<SortPart> parts = SortParts(cb);
  if (parts.empty()) return;
  // Every record's sort texts side by side in one buffer: a part's text has
  // the same length in every record (its field's characters from the
  // part's start), so that record k's text of part i lies at k x width +
  // offset[i]; the numeric values likewise, parts.size() to a record.
  const size_t np = parts.size();
  std::vector<size_t> offset(np), length(np);
  size_t width = 0;
  for (size_t i = 0; i < np; ++i) {
    const int f = parts[i].field;
    const size_t field_length = static_cast<size_t>(std::max<int>(0, cb.FieldTable(f, kDataLength)));
    offset[i] = width;
    length[i] = parts[i].start < field_length
                    ? std::min(parts[i].length, field_length - parts[i].start)
                    : 0;
    width += length[i];
  }
  std::string texts(records.size() * width, ' ');
  std::vector<double> numbers(records.size() * np, 0);
  std::string v;
  for (size_t k = 0; k < records.size(); ++k) {
    const std::string record = read(records[k]);
    for (size_t i = 0; i < np; ++i) {
      const SortPart& p = parts[i];
      v = FieldOfRecord(cb, p.field, record);
      v = p.start < v.size() ? v.substr(p.start, p.length) : std::string();
      UpperCaseInPlace(cb, v);
      v.resize(length[i], ' ');
      if (p.numeric) numbers[k * np + i] = NumericValue(v);
      texts.replace(k * width + offset[i], length[i], v);
    }
  }
  std::vector<size_t> order(records.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    for (size_t i = 0; i < np; ++i) {
      int c;
      if (parts[i].numeric) {
        const double x = numbers[a * np + i], y = numbers[b * np + i];
        c = x < y ? -1 : (x > y ? 1 : 0);
      } else {
        c = std::string_view(texts).substr(a * width + offset[i], length[i])
                .compare(std::string_view(texts).substr(b * width + offset[i], length[i]));
        c = c < 0 ? -1 : (c > 0 ? 1 : 0);
      }
      if (c != 0) return parts[i].descending ? c > 0 : c < 0;
    }
    return false;
  });
  std::vector<int16_t> sorted;
  sorted.reserve(records.size());
  for (size_t i : order) sorted.push_back(records[i]);
  records = std::move(sorted);
}

int SelectRecords(Runtime& rt, std::vector<int16_t>* records, const SelectionProgress& progress,
                  const FileAccess& access, std::vector<std::string>* texts) {
  CommonBlock& cb = rt.cb;
  records->clear();
  if (texts) texts->assign(static_cast<size_t>(std::max<int>(0, cb.RecordCount)) + 1, {});
  std::vector<IndexEntry> entries;
  if (int r = ReadAllEntries(rt, entries, access)) return r;
  // The data file in one read (what the channel holds written out first):
  // the index visits the records in no order of their own, and a read a
  // record would cost a call each. Records past what was read, or all of
  // them when the file cannot be read whole, are read one by one.
  const size_t len = static_cast<size_t>(std::max<int>(0, cb.ScreenRecordLength));
  const long bytes = rt.files.RecordCount(access.data_channel) * static_cast<long>(len);
  DataRecords data;
  if (len == 0 || bytes > kWholeReadLimit ||
      data.Read(rt, cb.DataFileName, cb.ScreenRecordLength, access.data_channel))
    data.Clear();
  std::string record;
  int looked_at = 0;
  // Only the fields the query compares are filled for each record; the
  // last record tested gets all of them at the end, as a walk that fills
  // every field leaves them.
  const std::vector<int> query_fields = QueryFields(cb);
  int last_tested = 0;
  for (const IndexEntry& e : entries) {
    if (e.record < 1 || e.record > cb.RecordCount) continue;
    std::string_view rec;
    if (data.Has(e.record)) {
      rec = data.Record(e.record);
    } else if (ReadDataRecord(rt, e.record, record, access) != kIndexOk) {
      return kIndexIoError;
    } else {
      rec = record;
    }
    ++looked_at;
    if (!cb.QueryText.empty()) {
      QueryFieldValues(cb, query_fields, rec);
      last_tested = e.record;
      const int v = EvaluateQuery(rt, access);
      if (v == kQueryBug) {
        FieldValuesOfRecord(cb, rec);
        return kQueryBug;
      }
      if (v != kQueryTrue) continue;
    }
    records->push_back(static_cast<int16_t>(e.record));
    if (texts) (*texts)[static_cast<size_t>(e.record)] = std::string(rec);
    if (progress && looked_at % kProgressEvery == 0)
      progress(looked_at, static_cast<int>(records->size()));
  }
  if (last_tested > 0) {
    if (data.Has(last_tested))
      FieldValuesOfRecord(cb, data.Record(last_tested));
    else if (ReadDataRecord(rt, last_tested, record, access) == kIndexOk)
      FieldValuesOfRecord(cb, record);
  }
  if (cb.SortKeyLength > 0) {
    SortRecords(cb, *records, [&](int n) {
      if (texts) return (*texts)[static_cast<size_t>(n)];
      std::string r;
      ReadDataRecord(rt, n, r, access);
      return r;
    });
  }
  return kIndexOk;
}

int CountSelectedRecords(Runtime& rt, int* count, const FileAccess& access) {
  CommonBlock& cb = rt.cb;
  int n = 0;
  FileAccess quiet = access;
  std::string record;
  for (int r = 1; r <= cb.RecordCount; ++r) {
    if (ReadDataRecord(rt, r, record, access) != kIndexOk) return kIndexIoError;
    FieldValuesOfRecord(cb, record);
    const int v = cb.QueryText.empty() ? kQueryTrue : EvaluateQuery(rt, quiet);
    if (v == kQueryBug) return kIndexBug;
    // A broken query is reported once.
    quiet.messages = nullptr;
    if (v == kQueryTrue) ++n;
  }
  if (count) *count = n;
  return kIndexOk;
}

}  // namespace orbit
