// Time of day and date; can be fixed for reproducible runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orbit {

class Clock {
 public:
  // Fixes the clock at "YYYY-MM-DD HH:MM:SS"; false for a bad value.
  bool Fix(std::string_view when);
  bool fixed() const { return fixed_; }
  std::string TimeText() const;  // "HH:MM:SS"
  std::string DateText() const;  // "MM-DD-YYYY"

 private:
  bool fixed_ = false;
  int year_ = 0, month_ = 0, day_ = 0, hour_ = 0, minute_ = 0, second_ = 0;
};

}  // namespace orbit
