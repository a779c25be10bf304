// Update patterns of a multi-record update: what the user typed into a
// field's entry area, and how it changes the field's value.
//
//   "!" anywhere          the field becomes blanks
//   numeric field         the pattern replaces the whole value (blank-padded)
//   any other field       each character replaces the one at its position;
//                         "*" keeps the character that is there
#pragma once

#include <string>
#include <string_view>

#include "common/common_block.h"

namespace orbit {

// The pattern cut to the field's length and after its last non-blank
// character; all blanks, or a field of length 0, give the empty pattern.
std::string TrimPattern(std::string_view pattern, int data_length);

// True when the field's type letter (the second character of its edit
// pattern) is one of NumericTypeCodes.
bool IsNumericField(const CommonBlock& cb, int field);

struct PatternResult {
  std::string value;        // the new value, data_length characters
  bool stars_only = false;  // the pattern keeps every character: drop it
};

// Applies a trimmed, non-empty pattern to a field's value.
PatternResult ApplyPattern(std::string_view pattern, std::string_view value,
                           int data_length, bool numeric);

}  // namespace orbit
