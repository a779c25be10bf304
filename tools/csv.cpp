/*
 * Reads and writes CSV text and converts UTF-8 to PC character codes. CsvReader works on one
 * buffer, which either holds the whole text or is refilled from a stream by Peek; Next looks at
 * characters only through Peek and moves pos_ itself. The first fault stops a reader for good. The
 * writing functions quote a field just where the reader would otherwise misread it.
 */
#include "tools/csv.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"

namespace orbit {

namespace {
// UTF-8's byte-order mark, which may open a CSV file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Commas, quotes and line ends are quoted, and so is a byte-order mark
// that begins a field: at the start of a file the reader would take it for
// the file's own mark.
bool NeedsQuotes(std::string_view value) {
  return value.find_first_of(",\"\r\n") != std::string_view::npos ||
         value.substr(0, kByteOrderMark.size()) == kByteOrderMark;
}
}  // namespace

CsvReader::CsvReader(std::string_view text) : buffer_(text) {}

// The stream is not owned and must outlive the reader. With a text, in_ stays null and Peek never
// refills.
CsvReader::CsvReader(std::istream& in) : in_(&in) {}

int CsvReader::Peek(size_t ahead) {
  // Drops what has been read and appends one block, which is enough because callers look at most
  // two places ahead. The buffer moves here, so only pos_ stays valid across a call; Next
  // therefore copies fields character by character.
  if (pos_ + ahead >= buffer_.size() && in_ && *in_) {
    buffer_.erase(0, pos_);
    pos_ = 0;
    const size_t have = buffer_.size();
    buffer_.resize(have + kBlockBytes);
    in_->read(buffer_.data() + have, static_cast<std::streamsize>(kBlockBytes));
    // A short read leaves less than a block. It also puts the stream in a failed state, so no
    // further read is tried.
    buffer_.resize(have + static_cast<size_t>(std::max<std::streamsize>(0, in_->gcount())));
  }
  if (pos_ + ahead >= buffer_.size()) return -1;
  // Without the cast a byte of 0xFF could come out as -1 and pass for the end.
  return static_cast<unsigned char>(buffer_[pos_ + ahead]);
}

bool CsvReader::Fail(int line, const char* why) {
  failed_ = true;
  error_line_ = line;
  error_ = why;
  return false;
}

bool CsvReader::Next(CsvRow& row) {
  row.fields.clear();
  if (failed_) return false;
  // A byte-order mark counts only at the very start; later the same bytes belong to a field.
  if (!started_) {
    started_ = true;
    if (Peek(0) == 0xEF && Peek(1) == 0xBB && Peek(2) == 0xBF) pos_ += kByteOrderMark.size();
  }
  // Empty lines hold no row.
  for (;;) {
    int c = Peek();
    if (c < 0) return false;
    if (c != '\n' && c != '\r') break;
    if (c == '\r' && Peek(1) == '\n') ++pos_;
    ++pos_;
    ++line_;
  }
  row.line = line_;
  for (;;) {
    std::string field;
    if (Peek() == '"') {
      // A quoted field may run over many lines, so one that is never closed is reported where it
      // began.
      const int start_line = line_;
      ++pos_;
      for (;;) {
        int c = Peek();
        if (c < 0) return Fail(start_line, "a quoted field is not closed");
        if (c == '"') {
          if (Peek(1) == '"') {
            field += '"';
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        // Only the LF is counted, so a CR LF inside quotes is one line and not two.
        if (c == '\n') ++line_;
        field += static_cast<char>(c);
        ++pos_;
      }
      int c = Peek();
      if (c >= 0 && c != ',' && c != '\r' && c != '\n')
        return Fail(line_, "characters follow a closing quote");
    } else {
      for (int c = Peek(); c >= 0 && c != ',' && c != '\r' && c != '\n'; c = Peek()) {
        if (c == '"') return Fail(line_, "a quote inside an unquoted field");
        field += static_cast<char>(c);
        ++pos_;
      }
    }
    // A comma leads to another turn even at the end of the text, so "a," gives two fields, the
    // second empty.
    row.fields.push_back(std::move(field));
    int c = Peek();
    if (c == ',') {
      ++pos_;
      continue;
    }
    // End of the row: a line end or the end of the text.
    if (c == '\r') {
      ++pos_;
      if (Peek() == '\n') ++pos_;
      ++line_;
    } else if (c == '\n') {
      ++pos_;
      ++line_;
    }
    return true;
  }
}

bool ParseCsv(std::string_view text, std::vector<CsvRow>& rows, int* error_line,
              std::string* error) {
  // After a fault, rows keeps the rows read before it.
  rows.clear();
  CsvReader reader(text);
  CsvRow row;
  while (reader.Next(row)) rows.push_back(row);
  if (reader.failed()) {
    if (error_line) *error_line = reader.error_line();
    if (error) *error = reader.error();
    return false;
  }
  return true;
}

std::string CsvField(std::string_view value) {
  if (!NeedsQuotes(value)) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

void AppendPcTextCsvField(std::string& out, std::string_view codes) {
  for (const unsigned char c : codes)
    if (c < 0x20 || c > 0x7E || c == ',' || c == '"') {
      // The whole field is converted, not just the rest of it; nothing has been appended before
      // this point.
      out += CsvField(Cp437ToUtf8(codes));
      return;
    }
  out += codes;
}

void AppendCsvLine(std::string& out, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    if (NeedsQuotes(fields[i]))
      out += CsvField(fields[i]);
    else
      out += fields[i];
  }
  out += "\r\n";
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string out;
  AppendCsvLine(out, fields);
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
      // The lead byte gives the number of bytes that follow and the top bits of the character;
      // each further byte adds six. For C3 A9: 0x03, then 0x03 << 6 | 0x29 = 0xE9, which is code
      // 0x82 in the code page.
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
    // Codes below 0x20 are refused even where the code page has a picture for them, as they would
    // stand for control characters in the data.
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
