// Comma-separated values as RFC 4180 has them: fields separated by commas,
// records by line ends (CR LF or LF), fields with commas, quotes or line
// ends enclosed in double quotes, a quote inside them doubled.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace orbit {

struct CsvRow {
  int line = 0;  // line of the file where the row starts (1-based)
  std::vector<std::string> fields;
};

// Reads CSV rows one at a time, from a text held in memory or from a
// stream read in blocks (so that a large file is never held whole). A
// leading UTF-8 byte-order mark is skipped; empty lines hold no row.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text);
  explicit CsvReader(std::istream& in);
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // The next row: true when one was read; false at the end of the text or
  // at a fault (failed() tells which).
  bool Next(CsvRow& row);
  bool failed() const { return failed_; }
  // Line and reason of the fault.
  int error_line() const { return error_line_; }
  const std::string& error() const { return error_; }

 private:
  static constexpr size_t kBlockBytes = 64 * 1024;
  // The character `ahead` places on, or -1 past the end.
  int Peek(size_t ahead = 0);
  bool Fail(int line, const char* why);

  std::istream* in_ = nullptr;
  std::string buffer_;
  size_t pos_ = 0;
  bool started_ = false;
  int line_ = 1;
  bool failed_ = false;
  int error_line_ = 0;
  std::string error_;
};

// Parses CSV text as a whole. Returns false with the line number and the
// reason of the first fault.
bool ParseCsv(std::string_view text, std::vector<CsvRow>& rows, int* error_line,
              std::string* error);

// One field as it is written: quoted when it holds a comma, a quote or a
// line end, or begins with a byte-order mark.
std::string CsvField(std::string_view value);
// Appends a field of PC codes as CSV in UTF-8: printable ASCII that needs
// no quotes as it is stored, anything else through the code page and the
// quoting.
void AppendPcTextCsvField(std::string& out, std::string_view codes);
// A row of fields ended by CR LF.
std::string CsvLine(const std::vector<std::string>& fields);
// Appends a row of fields ended by CR LF to `out`.
void AppendCsvLine(std::string& out, const std::vector<std::string>& fields);

// UTF-8 text to PC character codes (code page 437). Returns false with the
// reason when the text is not UTF-8, holds a control character, or holds a
// character the PC character set does not have.
bool Utf8ToPcText(std::string_view utf8, std::string& codes, std::string* why);

}  // namespace orbit
