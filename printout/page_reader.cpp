/*
 * Splits a printer text into pages of positioned runs, following its control characters and pitch
 * codes. The constructor sorts byte values into kinds; Next calls Read, which walks the text by
 * kind, lets Code switch the pitch and hands printable stretches to Put. Position, line and pitch
 * carry over between pages, so a reader goes through its text once, front to back.
 */
#include "printout/page_reader.h"

#include <algorithm>

namespace orbit {

// Widths are in units of 1/170 inch, which keeps them whole: 170 / 17 is 10 characters an inch,
// 170 / 20 is 8.5. Put can therefore compare positions exactly.
int PitchWidth(Pitch pitch) {
  switch (pitch) {
    case Pitch::k5: return 34;
    case Pitch::k17: return 10;
    case Pitch::k8_5: return 20;
    case Pitch::k10: break;
  }
  return 17;
}

PageReader::PageReader(std::string_view text, const PrinterCodes& codes, int lines_per_page)
    : text_(text), codes_(codes), lines_per_page_(std::max(1, lines_per_page)) {
  // When one code ends both widths, Code clears both flags before setting one, so double and
  // condensed do not combine.
  selects_pitch_ = !codes.double_off.empty() && codes.double_off == codes.half_off;
  if (codes.block_char != ' ') kind_[codes.block_char] = kBlock;
  kind_[static_cast<uint8_t>('\r')] = kReturn;
  kind_[static_cast<uint8_t>('\n')] = kLineFeed;
  kind_[static_cast<uint8_t>('\f')] = kFormFeed;
  // Entered last, so a code's first byte wins over a block or control meaning of the same byte.
  for (std::string_view code : {codes.double_on, codes.double_off, codes.half_on, codes.half_off})
    if (!code.empty()) kind_[static_cast<uint8_t>(code[0])] = kCodeStart;
}

size_t PageReader::Code() {
  const std::string_view rest = text_.substr(at_);
  struct Switch {
    std::string_view code;
    bool* flag;
    bool on;
  };
  const Switch switches[] = {{codes_.double_on, &double_, true},
                             {codes_.double_off, &double_, false},
                             {codes_.half_on, &condensed_, true},
                             {codes_.half_off, &condensed_, false}};
  const Switch* found = nullptr;
  // The longest code wins: of "A" and "AB", the text "ABC" takes "AB".
  for (const Switch& s : switches)
    if (!s.code.empty() && rest.substr(0, s.code.size()) == s.code &&
        (!found || s.code.size() > found->code.size()))
      found = &s;
  if (!found) return 0;
  if (selects_pitch_) double_ = condensed_ = false;
  *found->flag = found->on;
  return found->code.size();
}

void PageReader::Put(PrintedPage* page, std::string_view bytes, bool block) {
  const Pitch pitch = double_ && condensed_ ? Pitch::k8_5
                      : double_             ? Pitch::k5
                      : condensed_          ? Pitch::k17
                                            : Pitch::k10;
  printed_ = printed_ || block || bytes.find_first_not_of(' ') != std::string_view::npos;
  const int x = x_;
  x_ += static_cast<int>(bytes.size()) * PitchWidth(pitch);
  widest_ = std::max(widest_, x_);
  if (!page) return;
  lines_used_ = std::max(lines_used_, static_cast<size_t>(line_) + 1);
  if (page->lines.size() < lines_used_) page->lines.resize(lines_used_);
  std::vector<PrintedRun>& runs = page->lines[static_cast<size_t>(line_)].runs;
  // A carriage return puts x back to 0, so overprinted text starts a new run on the same line.
  if (runs.empty() || runs.back().pitch != pitch || runs.back().block != block ||
      runs.back().End() != x)
    runs.push_back({x, pitch, block, {}});
  runs.back().text.append(bytes);
}

bool PageReader::Next(PrintedPage* page) {
  // The lines of the page before are emptied, not freed: a page takes
  // their memory again.
  if (page)
    for (PrintedLine& line : page->lines) line.runs.clear();
  lines_used_ = 0;
  const bool more = Read(page);
  if (page) page->lines.resize(lines_used_);
  return more;
}

bool PageReader::Read(PrintedPage* page) {
  printed_ = false;
  while (at_ < text_.size()) {
    const Kind kind = kind_[static_cast<uint8_t>(text_[at_])];
    if (kind == kCodeStart) {
      if (const size_t n = Code()) {
        at_ += n;
        continue;
      }
    }
    switch (kind) {
      case kReturn:
        x_ = 0;
        ++at_;
        break;
      case kLineFeed:
        ++line_;
        x_ = 0;
        ++at_;
        break;
      case kFormFeed:
        ++at_;
        line_ = 0;
        x_ = 0;
        return true;
      default: {
        if (line_ >= lines_per_page_) {
          // The page is full: this character is printed on the next one.
          line_ -= lines_per_page_;
          return true;
        }
        // A code's first byte that begins no code prints on its own.
        size_t end = at_ + 1;
        if (kind != kCodeStart)
          while (end < text_.size() && kind_[static_cast<uint8_t>(text_[end])] == kind) ++end;
        Put(page, text_.substr(at_, end - at_), kind == kBlock);
        at_ = end;
        break;
      }
    }
  }
  // What follows the last page break makes a page only if it held a block or a character other
  // than a space.
  return printed_;
}

int WidestLine(std::string_view text, const PrinterCodes& codes, int lines_per_page) {
  PageReader reader(text, codes, lines_per_page);
  while (reader.Next(nullptr)) {
  }
  // Trailing spaces count, as Put moves x for them too.
  return reader.widest();
}

}  // namespace orbit
