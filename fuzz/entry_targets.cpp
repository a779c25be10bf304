// Fuzz targets of typed input in data entry and the multi-record run: the
// query language (checked, encoded and evaluated) and update patterns.
#include "common/chain_codes.h"
#include "datafile/family.h"
#include "datafile/index_ops.h"
#include "definition/definition.h"
#include "fuzz/fuzz.h"
#include "multirun/update_pattern.h"
#include "query/query_eval.h"
#include "query/query_language.h"

namespace orbit::fuzz {

void FuzzQuery(std::string_view input) {
  World w;
  CommonBlock& cb = w.rt.cb;
  LoadFixedScreen(w, "B:FUZZ.SCR", {6, 10, 10, 8, 8, 12});
  cb.FieldEditSpec(7) = "+Q";  // also the last: numeric
  // A query is typed into a field of at most 255 characters.
  std::string_view query = input.substr(0, 255);
  std::string message;
  const int r = EncodeQuery(cb, query, &message);
  if (r == kQueryAccepted) {
    // The stored text encodes alike.
    const std::string stored = cb.QueryText;
    World w2;
    LoadFixedScreen(w2, "B:FUZZ.SCR", {6, 10, 10, 8, 8, 12});
    w2.rt.cb.FieldEditSpec(7) = "+Q";
    Expect(EncodeQuery(w2.rt.cb, stored, &message) == kQueryAccepted,
           "a stored query is accepted again");
    // Evaluated on records made of the input.
    FileAccess quiet;
    for (size_t shift = 0; shift < 3; ++shift) {
      std::string record(input.substr(std::min(input.size(), shift * 7)));
      record.resize(static_cast<size_t>(std::max<int>(cb.ScreenRecordLength, 0)), ' ');
      FieldValuesOfRecord(cb, record);
      const int outcome = EvaluateQuery(w.rt, quiet);
      Expect(outcome == kQueryTrue || outcome == kQueryFalse, "an accepted query evaluates");
    }
  }
  LeadingNumber(input);
  const std::string half(input.substr(0, input.size() / 2));
  const std::string rest(input.substr(input.size() / 2));
  for (int op = 1; op <= 6; ++op)
    for (int side = 0; side <= 2; ++side) {
      TextCompare(op, half, rest, side, false, "261222");
      TextCompare(op, half, rest, side, true, "261222");
    }

  // The same text as an update pattern for each field.
  for (int f = 1; f <= cb.FieldTotal; ++f) {
    const int length = cb.FieldTable(f, kDataLength);
    std::string pattern = TrimPattern(input, length);
    if (pattern.empty()) continue;
    PatternResult p = ApplyPattern(pattern, rest, length, IsNumericField(cb, f));
    Expect(static_cast<int>(p.value.size()) == length, "a pattern gives a value of the field's length");
  }
}

}  // namespace orbit::fuzz
