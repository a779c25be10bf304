/*
 * Joins rows to B records through a multimap of the non-blank keys, looked up once per row.
 * Results follow row order, then B file order, with unmatched B records after all rows.
 */
#include "siblings/rptmain/multi_view.h"

#include <map>

#include "common/text.h"

namespace orbit {

std::vector<CombinedRow> CombineLine(const std::vector<CombinedRow>& rows,
                                     const std::vector<std::string>& row_values, size_t width,
                                     const std::vector<std::string>& b_records,
                                     const std::vector<std::string>& b_keys, int type,
                                     bool duplicates) {
  const MatchTypeRule& rule = RuleOfType(type);
  // B records by key, in file order.
  std::multimap<std::string, size_t> by_key;
  for (size_t k = 0; k < b_records.size() && k < b_keys.size(); ++k)
    if (!IsBlank(b_keys[k])) by_key.emplace(b_keys[k], k);
  std::vector<bool> b_matched(b_records.size(), false);
  std::vector<CombinedRow> out;
  for (size_t i = 0; i < rows.size(); ++i) {
    CombinedRow base = rows[i];
    // Short rows are filled with empty parts, so the B part lands at index width.
    base.resize(width);
    const std::string value = i < row_values.size() ? row_values[i] : std::string();
    bool matched = false;
    if (!IsBlank(value)) {
      auto [from, to] = by_key.equal_range(value);
      for (auto it = from; it != to; ++it) {
        const size_t k = it->second;
        // Marked before the duplicates test: if B records 0 and 2 share the row's key and
        // duplicates is false, only 0 is paired, yet 2 counts as matched and is not listed alone.
        b_matched[k] = true;
        if (!duplicates && matched) continue;
        matched = true;
        if (rule.pairs) {
          CombinedRow r = base;
          r.push_back(b_records[k]);
          out.push_back(std::move(r));
        }
      }
    }
    // A matched row under a rule without pairs yields nothing at all.
    if (!matched && rule.rows_alone) {
      base.emplace_back();
      out.push_back(std::move(base));
    }
  }
  if (rule.b_alone)
    for (size_t k = 0; k < b_records.size(); ++k) {
      if (b_matched[k]) continue;
      CombinedRow r(width);
      r.push_back(b_records[k]);
      out.push_back(std::move(r));
    }
  return out;
}

}  // namespace orbit
