/*
 * Gives the date and time as text, from the system's local time or from a moment set by Fix. Once
 * Fix has succeeded, both text methods return that same moment on every call; it does not advance.
 */
#include "platform/clock.h"

#include <cstdio>
#include <ctime>

namespace orbit {

bool Clock::Fix(std::string_view when) {
  int y, mo, d, h, mi, s;
  std::string text(when);
  char tail;
  // The final %c matches only if something follows the seconds, making the count 7, so exactly 6
  // means a complete value with no tail.
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s,
                  &tail) != 6)
    return false;
  if (y < 1980 || y > 2099 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 ||
      h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
    return false;
  // Stored only after every check, so a bad value leaves the earlier state.
  year_ = y; month_ = mo; day_ = d; hour_ = h; minute_ = mi; second_ = s;
  fixed_ = true;
  return true;
}

namespace {
std::tm Now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}
}  // namespace

std::string Clock::TimeText() const {
  int h = hour_, m = minute_, s = second_;
  if (!fixed_) {
    std::tm tm = Now();
    h = tm.tm_hour; m = tm.tm_min; s = tm.tm_sec;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
  return buf;
}

std::string Clock::DateText() const {
  int y = year_, mo = month_, d = day_;
  if (!fixed_) {
    std::tm tm = Now();
    y = tm.tm_year + 1900; mo = tm.tm_mon + 1; d = tm.tm_mday;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", mo, d, y);
  return buf;
}

}  // namespace orbit
