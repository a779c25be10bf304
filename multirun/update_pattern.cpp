/*
 * Trims update patterns and lays them over a field's old value, giving a result of exactly the
 * field's length.
 */
#include "multirun/update_pattern.h"

#include <algorithm>

namespace orbit {

std::string TrimPattern(std::string_view pattern, int data_length) {
  if (data_length <= 0) return "";
  std::string_view p = pattern.substr(0, std::min(pattern.size(), static_cast<size_t>(data_length)));
  size_t last = p.find_last_not_of(' ');
  if (last == std::string_view::npos) return "";
  return std::string(p.substr(0, last + 1));
}

bool IsNumericField(const CommonBlock& cb, int field) {
  if (field < 1 || field > kMaxFieldsCapacity) return false;
  const std::string& spec = cb.FieldEditSpec(field);
  return spec.size() >= 2 && cb.NumericTypeCodes.find(spec[1]) != std::string::npos;
}

PatternResult ApplyPattern(std::string_view pattern, std::string_view value,
                           int data_length, bool numeric) {
  const size_t n = static_cast<size_t>(std::max(0, data_length));
  PatternResult r;
  // A "!" anywhere blanks the whole field, numeric or not, so this test comes first.
  if (pattern.find('!') != std::string_view::npos) {
    r.value.assign(n, ' ');
    return r;
  }
  // A numeric field is replaced whole: "7" over "123" gives "7" and two blanks, with no old digits
  // left behind.
  if (numeric) {
    r.value = std::string(pattern.substr(0, std::min(pattern.size(), n)));
    r.value.resize(n, ' ');
    return r;
  }
  r.value = std::string(value.substr(0, std::min(value.size(), n)));
  r.value.resize(n, ' ');
  r.stars_only = true;
  // Pattern "A*C" over "WXYZ" gives "AXCZ": a star, or a place past the pattern's end, keeps the
  // old character.
  for (size_t i = 0; i < pattern.size() && i < n; ++i) {
    if (pattern[i] == '*') continue;
    r.value[i] = pattern[i];
    r.stars_only = false;
  }
  return r;
}

}  // namespace orbit
