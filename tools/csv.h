// Comma-separated values as RFC 4180 has them: fields separated by commas,
// records by line ends (CR LF or LF), fields with commas, quotes or line
// ends enclosed in double quotes, a quote inside them doubled.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orbit {

struct CsvRow {
  int line = 0;  // line of the file where the row starts (1-based)
  std::vector<std::string> fields;
};

// Parses CSV text (a leading UTF-8 byte-order mark is skipped; empty lines
// are skipped). Returns false with the line number and the reason of the
// first fault.
bool ParseCsv(std::string_view text, std::vector<CsvRow>& rows, int* error_line,
              std::string* error);

// One field as it is written: quoted when it holds a comma, a quote or a
// line end.
std::string CsvField(std::string_view value);
// A row of fields ended by CR LF.
std::string CsvLine(const std::vector<std::string>& fields);

// UTF-8 text to PC character codes (code page 437). Returns false with the
// reason when the text is not UTF-8, holds a control character, or holds a
// character the PC character set does not have.
bool Utf8ToPcText(std::string_view utf8, std::string& codes, std::string* why);

}  // namespace orbit
