// A small form over a customer-like base screen, and records, for the
// report tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "definition/form_file.h"
#include "main/sysparams.h"
#include "report/report.h"
#include "tests/unit/test_support.h"

namespace orbit::reporttest {

// Base fields: 1 NO (6), 2 NAME (10), 3 CITY (8), 4 LIMIT (6, numeric),
// 5 a text item.
inline ReportSource Source() {
  ReportSource s;
  s.fields = {{1, 6, false}, {7, 10, false}, {17, 8, false}, {25, 6, true}, {0, 0, false}};
  return s;
}

inline std::string Record(const std::string& no, const std::string& name, const std::string& city,
                          const std::string& limit) {
  auto fit = [](std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
  };
  return fit(no, 6) + fit(name, 10) + fit(city, 8) + fit(limit, 6);
}

inline std::vector<std::string> Records() {
  return {Record("100001", "ADAMS", "AVON", "1000"),  Record("100002", "BAKER", "AVON", "250.5"),
          Record("100003", "CLARK", "BATH", "300"),   Record("100004", "DAVIS", "BATH", "4000"),
          Record("100005", "EVANS", "BATH", "50"),    Record("100006", "FROST", "CORK", "-75")};
}

inline ScreenFileEntry Item(int row, int col, int length, const std::string& title, int linked,
                            int size, int section, const std::string& link = "") {
  ScreenFileEntry e;
  e.SetAttribute(kRow, static_cast<int16_t>(row));
  e.SetAttribute(kColumn, static_cast<int16_t>(col));
  e.SetAttribute(kDataLength, static_cast<int16_t>(length));
  e.SetAttribute(kLinkedField, static_cast<int16_t>(linked));
  e.SetAttribute(kSizeCode, static_cast<int16_t>(size));
  e.SetAttribute(kSectionCode, static_cast<int16_t>(section));
  e.text = {title, link, "", ""};
  return e;
}

// Header: a LARGE title, a DOUBL subtitle, a HALF item showing the page's
// first name, column headings; a band of four fields and a SKIP line; a
// TOTAL item summing the limits.
inline FormFile Form() {
  FormFile f;
  f.base_screen = "C:CUST";
  f.items = {
      Item(1, 2, 0, "CITY:", 0, kSizeLarge, kSectionNone),
      Item(2, 40, 0, "LIMITS:", 0, kSizeDouble, kSectionNone),
      Item(3, 2, 10, "FROM:", 2, kSizeHalf, kSectionHeader, "NAME:"),
      Item(4, 2, 0, "NO:", 0, kSizeNormal, kSectionNone),
      Item(4, 10, 0, "NAME:", 0, kSizeNormal, kSectionNone),
      Item(4, 22, 0, "CITY:", 0, kSizeNormal, kSectionNone),
      Item(4, 33, 0, "LIMIT:", 0, kSizeNormal, kSectionNone),
      Item(5, 2, 6, "", 1, kSizeNormal, kSectionColumn, "NO:"),
      Item(5, 10, 10, "", 2, kSizeNormal, kSectionColumn, "NAME:"),
      Item(5, 22, 8, "", 3, kSizeNormal, kSectionColumn, "CITY:"),
      Item(5, 33, 6, "", 4, kSizeNormal, kSectionColumn, "LIMIT:"),
      Item(6, 2, 0, "SKIP", 0, kSizeNormal, kSectionColumn),
      Item(8, 20, 8, "ALL:", 4, kSizeDouble, kSectionTotal, "LIMIT:"),
  };
  return f;
}

inline LargeSymbols Symbols(int block_char) {
  LargeSymbols s;
  s.width = s.height = 5;
  for (int i = 1; i <= kGlyphCount; ++i) s.glyph[static_cast<size_t>(i - 1)] = SymbolGlyph(i, 5, 5, block_char);
  return s;
}

inline ReportGroup CityGroup(bool new_page) { return ReportGroup{3, 1, 8, new_page}; }

// `count` records of the fixture's fields made from `seed`: five cities,
// names from A to F, limits with up to five decimals, negative, padded or
// blank; in the order made.
inline std::vector<std::string> ManyRecords(int count, uint32_t seed) {
  uint32_t state = seed;
  auto next = [&](uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % n;
  };
  const char* cities[] = {"AVON", "BATH", "CORK", "DOVER", "ELY"};
  const char* limits[] = {"1000", "250.5", "-75", "12.25", "  300", "", "3.1415", "0.1", "99999", "-0.05"};
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    std::string name(1, static_cast<char>('A' + next(6)));
    for (int k = 0; k < 4; ++k) name += static_cast<char>('A' + next(26));
    out.push_back(Record(std::to_string(100000 + i), name, cities[next(5)], limits[next(10)]));
  }
  return out;
}

// The records in the order of the city, then the name.
inline std::vector<std::string> ByCityAndName(std::vector<std::string> records) {
  std::stable_sort(records.begin(), records.end(), [](const std::string& a, const std::string& b) {
    return a.substr(16, 8) + a.substr(6, 10) < b.substr(16, 8) + b.substr(6, 10);
  });
  return records;
}

}  // namespace orbit::reporttest
