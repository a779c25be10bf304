#include "tools/csv.h"

#include <cstdio>

#include "platform/cp437.h"

namespace orbit {

bool ParseCsv(std::string_view text, std::vector<CsvRow>& rows, int* error_line,
              std::string* error) {
  rows.clear();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  auto fail = [&](int line, const std::string& why) {
    if (error_line) *error_line = line;
    if (error) *error = why;
    return false;
  };
  size_t p = 0;
  int line = 1;
  const size_t n = text.size();
  while (p < n) {
    // An empty line holds no row.
    if (text[p] == '\n' || text[p] == '\r') {
      if (text[p] == '\r' && p + 1 < n && text[p + 1] == '\n') ++p;
      ++p;
      ++line;
      continue;
    }
    CsvRow row;
    row.line = line;
    for (;;) {
      std::string field;
      if (p < n && text[p] == '"') {
        const int start_line = line;
        ++p;
        for (;;) {
          if (p >= n) return fail(start_line, "a quoted field is not closed");
          char c = text[p];
          if (c == '"') {
            if (p + 1 < n && text[p + 1] == '"') {
              field += '"';
              p += 2;
              continue;
            }
            ++p;
            break;
          }
          if (c == '\n') ++line;
          field += c;
          ++p;
        }
        if (p < n && text[p] != ',' && text[p] != '\r' && text[p] != '\n')
          return fail(line, "characters follow a closing quote");
      } else {
        while (p < n && text[p] != ',' && text[p] != '\r' && text[p] != '\n') {
          if (text[p] == '"') return fail(line, "a quote inside an unquoted field");
          field += text[p++];
        }
      }
      row.fields.push_back(std::move(field));
      if (p < n && text[p] == ',') {
        ++p;
        continue;
      }
      // End of the row: a line end or the end of the text.
      if (p < n && text[p] == '\r') {
        ++p;
        if (p < n && text[p] == '\n') ++p;
        ++line;
      } else if (p < n && text[p] == '\n') {
        ++p;
        ++line;
      }
      break;
    }
    rows.push_back(std::move(row));
  }
  return true;
}

std::string CsvField(std::string_view value) {
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    out += CsvField(fields[i]);
  }
  out += "\r\n";
  return out;
}

bool Utf8ToPcText(std::string_view s, std::string& codes, std::string* why) {
  codes.clear();
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    char32_t cp = 0;
    int extra = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      extra = 3;
    } else {
      if (why) *why = "the text is not UTF-8";
      return false;
    }
    for (int k = 1; k <= extra; ++k) {
      if (i + static_cast<size_t>(k) >= s.size()) {
        if (why) *why = "the text is not UTF-8";
        return false;
      }
      auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) {
        if (why) *why = "the text is not UTF-8";
        return false;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    if (cp < 0x20 || cp == 0x7F) {
      if (why) *why = "a control character (a line end or tab) inside a value";
      return false;
    }
    int code = cp < 0x80 ? static_cast<int>(cp) : UnicodeToCp437(cp);
    if (code < 0x20 || code > 0xFF) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
      if (why) *why = std::string("the character ") + buf + " has no PC character code";
      return false;
    }
    codes += static_cast<char>(code);
  }
  return true;
}

}  // namespace orbit
