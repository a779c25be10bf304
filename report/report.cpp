#include "report/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "common/help.h"
#include "common/names.h"
#include "common/screen_prims.h"
#include "common/symbol_file.h"
#include "common/text.h"
#include "definition/definition.h"
#include "definition/rules.h"

namespace orbit {

namespace {

// Width of a character of each size in normal columns, in tenths (a HALF
// character is printed at 17 characters an inch instead of 10).
int TenthsPerChar(int size) {
  switch (size) {
    case kSizeDouble: return 20;
    case kSizeHalf: return 6;
    default: return 10;
  }
}

constexpr int kMaxDecimals = 4;

std::string DropColon(std::string_view title) {
  if (title.size() >= 2 && title.back() == ':') title.remove_suffix(1);
  return std::string(title);
}

int DecimalsOf(std::string_view value) {
  const std::string t = WithoutOuterBlanks(value);
  const size_t dot = t.find('.');
  if (dot == std::string::npos) return 0;
  return std::min<int>(kMaxDecimals, static_cast<int>(t.size() - dot - 1));
}

std::string NumberWithDecimals(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string s = buf;
  if (s == "-0" || s.rfind("-0.", 0) == 0) {
    // A sum that rounds to zero prints without a sign.
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals)) s.erase(0, 1);
  }
  return s;
}

// A running sum of one field.
struct Sum {
  double value = 0;
  void Add(std::string_view text) { value += NumericValue(text); }
};

// A form item as the report uses it.
struct Item {
  int row = 0, column = 0, length = 0;
  std::string title;  // without its closing colon
  int title_length = 0;
  int linked = 0;
  std::string link_text;
  int size = kSizeNormal;
  int section = kSectionNone;
  int EntryColumn() const { return column + title_length; }
  int EntryEnd() const { return EntryColumn() + length - 1; }
};

enum Block { kHeaderBlock, kBandBlock, kTotalBlock };

// Rows of the three blocks of a form.
struct Blocks {
  int header_last = 0;          // header rows 1..header_last
  int band_first = 0, band_last = -1;  // none when band_first is 0
  int total_first = 0, total_last = -1;
  bool HasBand() const { return band_first > 0; }
};

class Layout {
 public:
  Layout(const FormFile& form, const ReportSource& source, const std::vector<std::string>& records,
         const std::vector<ReportGroup>& groups, const ReportOptions& options, int symbol_height)
      : source_(source), records_(records), groups_(groups), options_(options),
        symbol_height_(std::max(1, symbol_height)) {
    for (int i = 1; i <= form.ItemCount(); ++i) {
      Item it;
      it.row = form.Attribute(i, kRow);
      it.column = form.Attribute(i, kColumn);
      it.length = std::max(0, static_cast<int>(form.Attribute(i, kDataLength)));
      it.title_length = static_cast<int>(form.Title(i).size());
      it.title = DropColon(form.Title(i));
      it.link_text = form.LinkText(i);
      it.linked = source_.Relinked(form.Attribute(i, kLinkedField), it.link_text);
      it.size = form.Attribute(i, kSizeCode);
      if (it.size < kSizeNormal || it.size > kSizeLarge) it.size = kSizeNormal;
      it.section = form.Attribute(i, kSectionCode);
      if (it.row >= 1 && it.column >= 1) items_.push_back(std::move(it));
    }
    FindBlocks();
    capacity_ = std::max(2, options_.lines_per_page);
    for (const Item& it : items_)
      if (InBand(it) && IsSummed(it)) band_numeric_.push_back(&it);
    grand_line_ = !band_numeric_.empty() &&
                  std::none_of(items_.begin(), items_.end(), [&](const Item& it) {
                    return it.section == kSectionTotal && source_.IsNumeric(it.linked);
                  });
    level_sums_.assign(groups_.size(), {});
    for (const Item& it : items_)
      if (it.section == kSectionTotal && IsSummed(it)) total_fields_.insert(it.linked);
    // Sums of a field show as many decimals as its values do.
    std::set<int> summed = total_fields_;
    for (const Item* it : band_numeric_) summed.insert(it->linked);
    for (int field : summed)
      for (const std::string& record : records_)
        decimals_[field] = std::max(decimals_[field], DecimalsOf(source_.Value(field, record)));
  }

  std::vector<ReportPage> Run() {
    NewPage(0);
    for (size_t r = 0; r < records_.size(); ++r) {
      if (r > 0) {
        const int level = BrokenLevel(r);
        if (level >= 0) {
          GroupTotals(level, r - 1);
          if (NewPageWanted(level) && content_) NewPage(r);
        }
      }
      if (!options_.totals_only) AddUnit(BandLines(records_[r]), r);
      Count(records_[r]);
    }
    if (!records_.empty() && !groups_.empty()) GroupTotals(0, records_.size() - 1);
    if (grand_line_) AddUnit(SumLines(grand_, "GRAND TOTAL"), records_.size());
    AddUnit(TotalLines(), records_.size());
    return std::move(pages_);
  }

 private:
  bool IsSummed(const Item& it) const { return it.length > 0 && source_.IsNumeric(it.linked); }
  bool InBand(const Item& it) const {
    return blocks_.HasBand() && it.row >= blocks_.band_first && it.row <= blocks_.band_last;
  }

  void FindBlocks() {
    int last_row = 0, first_col = 0, last_col = 0, first_total = 0;
    for (const Item& it : items_) {
      last_row = std::max(last_row, it.row);
      if (it.section == kSectionColumn) {
        first_col = first_col == 0 ? it.row : std::min(first_col, it.row);
        last_col = std::max(last_col, it.row);
      }
      if (it.section == kSectionTotal)
        first_total = first_total == 0 ? it.row : std::min(first_total, it.row);
    }
    if (first_col > 0) {
      blocks_.header_last = first_col - 1;
      blocks_.band_first = first_col;
      blocks_.band_last = last_col;
      blocks_.total_first = last_col + 1;
    } else {
      blocks_.header_last = first_total > 0 ? first_total - 1 : last_row;
      blocks_.total_first = blocks_.header_last + 1;
    }
    blocks_.total_last = last_row;
  }

  // ---- lines -------------------------------------------------------------

  std::vector<const Item*> ItemsOfRow(int row) const {
    std::vector<const Item*> out;
    for (const Item& it : items_)
      if (it.row == row) out.push_back(&it);
    return out;
  }

  void Put(ReportLine& line, int column, std::string text, int size) const {
    if (text.empty() || column < 1) return;
    line.spans.push_back({column, std::move(text), size});
  }

  ReportLine Finish(ReportLine line) const {
    std::stable_sort(line.spans.begin(), line.spans.end(),
                     [](const ReportSpan& a, const ReportSpan& b) { return a.column < b.column; });
    for (const ReportSpan& s : line.spans)
      if (s.size == kSizeLarge) line.height = symbol_height_;
    return line;
  }

  // The text an item prints in its entry area for a record (nullptr: none).
  std::string EntryText(const Item& it, const std::string* record) const {
    if (it.length == 0) return {};
    if (it.linked > 0) return record ? Padded(source_.Value(it.linked, *record), it.length) : std::string();
    return Padded(it.link_text, it.length);
  }

  // A line of the form with the items' titles and entry texts.
  ReportLine RowLine(int row, const std::function<std::string(const Item&)>& entry) const {
    ReportLine line;
    for (const Item* it : ItemsOfRow(row)) {
      Put(line, it->column, it->title, it->size);
      std::string text = entry(*it);
      if (WithoutOuterBlanks(text).empty()) continue;
      Put(line, it->EntryColumn(), std::move(text), it->size);
    }
    return Finish(std::move(line));
  }

  std::vector<ReportLine> HeaderLines(const std::string* record) const {
    std::vector<ReportLine> lines;
    for (int row = 1; row <= blocks_.header_last; ++row)
      lines.push_back(RowLine(row, [&](const Item& it) { return EntryText(it, record); }));
    return lines;
  }

  // Leftmost column and last column of the band's items.
  std::pair<int, int> BandSpan() const {
    int from = 0, to = 0;
    for (const Item& it : items_) {
      if (!InBand(it)) continue;
      from = from == 0 ? it.column : std::min(from, it.column);
      to = std::max(to, it.column + it.title_length + it.length - 1);
    }
    return {std::max(1, from), to};
  }

  static bool Holds(const std::string& title, const char* word) {
    return title.find(word) != std::string::npos;
  }

  std::vector<ReportLine> BandLines(const std::string& record) const {
    std::vector<ReportLine> lines;
    for (int row = blocks_.band_first; row <= blocks_.band_last; ++row) {
      auto row_items = ItemsOfRow(row);
      const bool skip = std::any_of(row_items.begin(), row_items.end(), [](const Item* it) {
        return it->length == 0 && Holds(it->title, "SKIP");
      });
      const bool under = std::any_of(row_items.begin(), row_items.end(), [](const Item* it) {
        return it->length == 0 && Holds(it->title, "UNDER");
      });
      if (skip) {
        lines.push_back({});
      } else if (under) {
        auto [from, to] = BandSpan();
        ReportLine line;
        Put(line, from, std::string(static_cast<size_t>(std::max(0, to - from + 1)), '-'), kSizeNormal);
        lines.push_back(line);
      } else {
        lines.push_back(RowLine(row, [&](const Item& it) { return EntryText(it, &record); }));
      }
    }
    return lines;
  }

  // Lines of sums under the band's numeric items, the label at the left.
  std::vector<ReportLine> SumLines(const std::map<const Item*, Sum>& sums,
                                   const std::string& label) const {
    std::vector<ReportLine> lines;
    const int left = BandSpan().first;
    bool labelled = false;
    for (int row = blocks_.band_first; row <= blocks_.band_last && blocks_.HasBand(); ++row) {
      ReportLine line;
      int first_start = 0;
      for (const Item* it : band_numeric_) {
        if (it->row != row) continue;
        auto found = sums.find(it);
        const std::string text = SumText(it->linked, found == sums.end() ? 0 : found->second.value);
        const int start = std::max(1, it->EntryEnd() - static_cast<int>(text.size()) + 1);
        Put(line, start, text, kSizeNormal);
        first_start = first_start == 0 ? start : std::min(first_start, start);
      }
      if (line.spans.empty()) continue;
      if (!labelled) {
        labelled = true;
        const int room = first_start - left - 1;
        if (room >= static_cast<int>(label.size())) {
          Put(line, left, label, kSizeNormal);
        } else {
          ReportLine own;
          Put(own, left, label, kSizeNormal);
          lines.push_back(Finish(std::move(own)));
        }
      }
      lines.push_back(Finish(std::move(line)));
    }
    return lines;
  }

  std::vector<ReportLine> TotalLines() const {
    std::vector<ReportLine> lines;
    const std::string* last = records_.empty() ? nullptr : &records_.back();
    for (int row = blocks_.total_first; row <= blocks_.total_last; ++row) {
      lines.push_back(RowLine(row, [&](const Item& it) -> std::string {
        if (it.section == kSectionTotal && IsSummed(it)) {
          auto found = field_sums_.find(it.linked);
          const std::string text =
              SumText(it.linked, found == field_sums_.end() ? 0 : found->second.value);
          // Right-aligned in the entry area, or from its start when longer.
          return static_cast<int>(text.size()) >= it.length
                     ? text
                     : std::string(static_cast<size_t>(it.length) - text.size(), ' ') + text;
        }
        return EntryText(it, last);
      }));
    }
    return lines;
  }

  // ---- groups and sums -----------------------------------------------------

  std::string SumText(int field, double value) const {
    auto found = decimals_.find(field);
    return NumberWithDecimals(value, found == decimals_.end() ? 0 : found->second);
  }

  std::string GroupValue(size_t level, const std::string& record) const {
    const ReportGroup& g = groups_[level];
    const std::string value = source_.Value(g.field, record);
    if (g.start < 1 || g.length < 1 || g.start > static_cast<int>(value.size())) return value;
    return value.substr(static_cast<size_t>(g.start - 1), static_cast<size_t>(g.length));
  }

  // The outermost grouping level whose value changes at record r; -1 when
  // none does.
  int BrokenLevel(size_t r) const {
    for (size_t level = 0; level < groups_.size(); ++level)
      if (GroupValue(level, records_[r]) != GroupValue(level, records_[r - 1]))
        return static_cast<int>(level);
    return -1;
  }

  bool NewPageWanted(int level) const {
    for (size_t l = static_cast<size_t>(level); l < groups_.size(); ++l)
      if (groups_[l].new_page) return true;
    return false;
  }

  // Totals of the groups from the innermost up to `level`, which end with
  // record `last`; their sums start again.
  void GroupTotals(int level, size_t last) {
    for (int l = static_cast<int>(groups_.size()) - 1; l >= level; --l) {
      const std::string label = "TOTAL " + WithoutOuterBlanks(GroupValue(static_cast<size_t>(l), records_[last]));
      std::vector<ReportLine> lines = SumLines(level_sums_[static_cast<size_t>(l)], label);
      if (!lines.empty()) {
        lines.push_back({});
        AddUnit(std::move(lines), last + 1);
      }
      level_sums_[static_cast<size_t>(l)].clear();
    }
  }

  void Count(const std::string& record) {
    for (const Item* it : band_numeric_) {
      const std::string value = source_.Value(it->linked, record);
      grand_[it].Add(value);
      for (auto& sums : level_sums_) sums[it].Add(value);
    }
    for (int field : total_fields_) field_sums_[field].Add(source_.Value(field, record));
  }

  // ---- pages -----------------------------------------------------------------

  int Height(const std::vector<ReportLine>& lines) const {
    int h = 0;
    for (const ReportLine& l : lines) h += l.height;
    return h;
  }

  // Starts a page; `next` is the record printed next (its values fill the
  // header block).
  void NewPage(size_t next) {
    pages_.push_back({});
    used_ = 0;
    content_ = false;
    if (pages_.size() > 1 && !options_.headings_every_page) return;
    const std::string* record = next < records_.size() ? &records_[next] : nullptr;
    for (ReportLine& line : HeaderLines(record)) {
      // The header leaves room for at least one line of the report.
      if (used_ + line.height > capacity_ - 1) break;
      used_ += line.height;
      pages_.back().lines.push_back(std::move(line));
    }
  }

  // Adds lines that belong together: on a new page when they do not fit
  // the rest of this one, split only when longer than a page.
  void AddUnit(std::vector<ReportLine> lines, size_t next) {
    if (lines.empty()) return;
    if (content_ && used_ + Height(lines) > capacity_) NewPage(next);
    for (ReportLine& line : lines) {
      if (used_ + line.height > capacity_ && (content_ || used_ > 0)) NewPage(next);
      used_ += line.height;
      content_ = true;
      pages_.back().lines.push_back(std::move(line));
    }
  }

  const ReportSource& source_;
  const std::vector<std::string>& records_;
  const std::vector<ReportGroup>& groups_;
  ReportOptions options_;
  int symbol_height_;
  int capacity_ = 57;
  std::vector<Item> items_;
  Blocks blocks_;
  std::vector<const Item*> band_numeric_;
  bool grand_line_ = false;
  std::map<const Item*, Sum> grand_;
  std::vector<std::map<const Item*, Sum>> level_sums_;
  std::set<int> total_fields_;  // fields summed by TOTAL items
  std::map<int, int> decimals_;  // decimals of the sums of a field
  std::map<int, Sum> field_sums_;
  std::vector<ReportPage> pages_;
  int used_ = 0;
  bool content_ = false;
};

// One printed line of a report line: row k (1-based) of its height.
// `draw` writes a span's text in its size and returns its width in tenths
// of a column.
template <typename Draw, typename Pad>
void RenderRow(const ReportLine& line, int k, Draw draw, Pad pad) {
  long at = 0;  // tenths of a column from column 1
  for (const ReportSpan& s : line.spans) {
    if (k > 1 && s.size != kSizeLarge) continue;
    const long want = (static_cast<long>(s.column) - 1) * 10;
    if (want > at) {
      const long blanks = (want - at + 9) / 10;
      pad(static_cast<int>(blanks));
      at += blanks * 10;
    }
    at += draw(s, k);
  }
}

}  // namespace

// ---- glyphs ------------------------------------------------------------------

std::string LargeSymbols::Row(const CommonBlock& cb, char c, int row) const {
  std::string blank(static_cast<size_t>(std::max(0, width)), ' ');
  if (row < 1 || row > height || width < 1) return blank;
  int index = 0;
  if (c == '0') {
    index = kGlyphCount;
  } else {
    const std::string upper = UpperCased(cb, std::string(1, c));
    const size_t at = cb.UpperAlphabet.find(upper[0]);
    if (at != std::string::npos && at < kGlyphCount - 1) index = static_cast<int>(at) + 1;
  }
  if (index == 0 || c == ' ') return blank;
  const std::string& g = glyph[static_cast<size_t>(index - 1)];
  const size_t from = static_cast<size_t>((row - 1) * width);
  if (from >= g.size()) return blank;
  return Padded(std::string_view(g).substr(from), width);
}

// ---- what the report reads -------------------------------------------------------

ReportSource ReportSource::OfDefinition(const CommonBlock& cb) {
  ReportSource s;
  const int total = std::clamp<int>(cb.FieldTotal, 0, kMaxFieldsCapacity);
  for (int i = 1; i <= total; ++i) {
    ReportField f;
    f.length = std::max<int>(0, cb.FieldTable(i, kDataLength));
    f.offset = cb.FieldTable(i, kRecordOffset);
    f.numeric = f.length > 0 && IsNumericSpec(cb, cb.FieldEditSpec(i));
    f.title = cb.FieldTitle(i);
    s.fields.push_back(f);
  }
  return s;
}

std::string ReportSource::Value(int n, std::string_view record) const {
  if (n < 1 || n > static_cast<int>(fields.size())) return {};
  const ReportField& f = fields[static_cast<size_t>(n - 1)];
  if (f.length <= 0) return {};
  std::string value(static_cast<size_t>(f.length), ' ');
  if (f.offset < 1) return value;
  const size_t start = static_cast<size_t>(f.offset - 1);
  if (start < record.size())
    value.replace(0, std::min(value.size(), record.size() - start), record.substr(start, value.size()));
  return value;
}

int ReportSource::Relinked(int n, std::string_view link_text) const {
  if (n < 1 || link_text.empty()) return n;
  if (n <= static_cast<int>(fields.size()) && fields[static_cast<size_t>(n - 1)].title == link_text)
    return n;
  int found = 0;
  for (size_t k = 0; k < fields.size(); ++k) {
    if (fields[k].length <= 0 || fields[k].title != link_text) continue;
    if (found != 0) return n;  // two fields of that title: keep the number
    found = static_cast<int>(k) + 1;
  }
  return found != 0 ? found : n;
}

bool ReportSource::IsNumeric(int n) const {
  return n >= 1 && n <= static_cast<int>(fields.size()) && fields[static_cast<size_t>(n - 1)].numeric;
}

std::vector<ReportGroup> GroupsOfSort(const CommonBlock& cb) {
  struct Ranked {
    int rank;
    ReportGroup group;
  };
  std::vector<Ranked> ranked;
  const int count = std::clamp<int>(cb.GroupCount, 0, kMaxGroups);
  for (int g = 1; g <= count; ++g) {
    ReportGroup group{cb.GroupField(g), cb.GroupStart(g), cb.GroupLength(g), cb.GroupFlag(g) == 1};
    int rank = kMaxFieldsCapacity + count - g;  // not sorted on: after, in the order named
    for (int i = 1; i <= kMaxFieldsCapacity && cb.SortFieldList(i) != 0; ++i)
      if (std::abs(cb.SortFieldList(i)) == group.field) {
        rank = i;
        break;
      }
    ranked.push_back({rank, group});
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
  std::vector<ReportGroup> out;
  for (const Ranked& r : ranked) out.push_back(r.group);
  return out;
}

// ---- layout and printing -----------------------------------------------------------

std::vector<ReportPage> LayOutReport(const FormFile& form, const ReportSource& source,
                                     const std::vector<std::string>& records,
                                     const std::vector<ReportGroup>& groups,
                                     const ReportOptions& options, int symbol_height) {
  return Layout(form, source, records, groups, options, symbol_height).Run();
}

std::string PrinterText(const CommonBlock& cb, const std::vector<ReportPage>& pages,
                        const PrinterCodes& codes, const LargeSymbols& symbols) {
  std::string out;
  for (const ReportPage& page : pages) {
    for (const ReportLine& line : page.lines) {
      for (int k = 1; k <= line.height; ++k) {
        std::string text;
        RenderRow(
            line, k,
            [&](const ReportSpan& s, int row) -> long {
              if (s.size == kSizeLarge) {
                for (char c : s.text) text += symbols.Row(cb, c, row) + " ";
                return static_cast<long>(s.text.size()) * (symbols.width + 1) * 10;
              }
              std::string_view on, off;
              if (s.size == kSizeDouble) on = codes.double_on, off = codes.double_off;
              if (s.size == kSizeHalf) on = codes.half_on, off = codes.half_off;
              text += std::string(on) + s.text + std::string(off);
              const int tenths = on.empty() ? 10 : TenthsPerChar(s.size);
              return static_cast<long>(s.text.size()) * tenths;
            },
            [&](int blanks) { text.append(static_cast<size_t>(blanks), ' '); });
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out += text + "\r\n";
      }
    }
    out += '\f';
  }
  return out;
}

// ---- running a report ------------------------------------------------------------

namespace {

// One screen row of a report: 2 x ScreenWidth cells of a character and its
// colour.
struct ScreenCell {
  uint8_t ch = ' ';
  uint8_t fg = 7;
};
using ScreenRow = std::vector<ScreenCell>;

constexpr uint8_t kScreenBlock = 219;  // a set cell of a large symbol on the screen

// The screen rows of a page: DOUBL as bright characters spaced out, HALF
// in cyan, LARGE in blocks.
std::vector<ScreenRow> ScreenRows(const CommonBlock& cb, const ReportPage& page,
                                  const LargeSymbols& symbols) {
  const size_t width = static_cast<size_t>(2 * cb.ScreenWidth);
  std::vector<ScreenRow> rows;
  for (const ReportLine& line : page.lines) {
    for (int k = 1; k <= line.height; ++k) {
      ScreenRow row;
      auto put = [&](uint8_t ch, uint8_t fg) {
        if (row.size() < width) row.push_back({ch, fg});
      };
      RenderRow(
          line, k,
          [&](const ReportSpan& s, int r) -> long {
            if (s.size == kSizeLarge) {
              for (char c : s.text) {
                for (char g : symbols.Row(cb, c, r)) put(g == ' ' ? ' ' : kScreenBlock, 15);
                put(' ', 7);
              }
              return static_cast<long>(s.text.size()) * (symbols.width + 1) * 10;
            }
            for (char c : s.text) {
              if (s.size == kSizeDouble) {
                put(static_cast<uint8_t>(c), 15);
                put(' ', 15);
              } else {
                put(static_cast<uint8_t>(c), s.size == kSizeHalf ? 3 : 7);
              }
            }
            return static_cast<long>(s.text.size()) * (s.size == kSizeDouble ? 20 : 10);
          },
          [&](int blanks) {
            for (int b = 0; b < blanks; ++b) put(' ', 7);
          });
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

class ReportViewer {
 public:
  ReportViewer(Runtime& rt, std::vector<ReportPage> pages, LargeSymbols symbols)
      : rt_(rt), cb_(rt.cb), pages_(std::move(pages)), symbols_(std::move(symbols)) {
    // As many views of the window's width as the widest line needs.
    size_t widest = 0;
    for (const ReportPage& page : pages_)
      for (const ScreenRow& row : ScreenRows(cb_, page, symbols_))
        for (size_t c = row.size(); c > widest; --c)
          if (row[c - 1].ch != ' ') {
            widest = c;
            break;
          }
    const size_t w = static_cast<size_t>(Width());
    views_ = std::max<int>(1, static_cast<int>((widest + w - 1) / w));
  }

  void Run() {
    if (pages_.empty()) return;
    for (;;) {
      Show();
      rt_.con.DiscardTypeahead();
      const Key k = rt_.con.WaitKey();
      if (k.IsExt(scan::kPgDn) || k.IsChar(chr::kEnter)) {
        if (page_ + 1 >= static_cast<int>(pages_.size())) return;
        ++page_;
      } else if (k.IsExt(scan::kPgUp)) {
        page_ = std::max(0, page_ - 1);
      } else if (k.IsExt(scan::kF1)) {
        page_ = 0;
      } else if (k.IsExt(scan::kRight)) {
        view_ = std::min(view_ + 1, views_ - 1);
      } else if (k.IsExt(scan::kLeft)) {
        view_ = std::max(view_ - 1, 0);
      } else if (k.IsExt(scan::kEnd) || k.IsExt(scan::kF2) || k.IsExt(scan::kF3) ||
                 k.IsChar(chr::kEscape)) {
        return;
      } else if (k.IsExt(scan::kF4) && HelpAvailable(cb_)) {
        ShowHelp(rt_, "2.08");
      } else if (k.IsExt(scan::kAltF4)) {
        EditUserNotes(rt_);
      }
    }
  }

 private:
  // The window inside the frame: rows 2 to MessageRow - 2, columns 2 to
  // ScreenWidth - 1.
  int Width() const { return std::max(1, cb_.ScreenWidth - 2); }

  void Show() {
    Console& con = rt_.con;
    ClearScreenWithFrame(rt_, Context::kReport);
    const std::vector<ScreenRow> rows = ScreenRows(cb_, pages_[static_cast<size_t>(page_)], symbols_);
    const int last = std::min<int>(cb_.MessageRow - 2, Screen::kRows);
    const size_t width = static_cast<size_t>(Width());
    const size_t from = static_cast<size_t>(view_) * width;
    for (int r = 2; r <= last && r - 1 <= static_cast<int>(rows.size()); ++r) {
      const ScreenRow& row = rows[static_cast<size_t>(r - 2)];
      for (size_t c = from; c < row.size() && c < from + width; ++c) {
        con.Color(row[c].fg, 0);
        con.Locate(r, static_cast<int>(c - from) + 2);
        con.PrintChar(row[c].ch);
      }
    }
    con.Color(15, 0);
    std::string where = "PAGE" + NumberText(page_ + 1) + "OF" + NumberText(static_cast<long>(pages_.size()));
    if (page_ + 1 == static_cast<int>(pages_.size())) where += "- END OF REPORT";
    where += "   (COLUMNS " + std::to_string(from + 1) + "-" + std::to_string(from + width) + ")";
    PrintAt(rt_, cb_.MessageRow, cb_.LeftMargin, where);
    con.Color(7, 0);
    PrintAt(rt_, cb_.MessageRow + 1, cb_.LeftMargin,
            views_ > 1 ? "PgDn - NEXT PAGE, PgUp - PREVIOUS, Right/Left - MORE COLUMNS, End - END"
                       : "PgDn - NEXT PAGE, PgUp - PREVIOUS, End - END");
    con.HideCursor();
  }

  Runtime& rt_;
  CommonBlock& cb_;
  std::vector<ReportPage> pages_;
  LargeSymbols symbols_;
  int page_ = 0;
  int view_ = 0;   // the window shows columns view_ x Width() + 1 on
  int views_ = 1;
};

}  // namespace

LargeSymbols InstallationSymbols(Runtime& rt) {
  const CommonBlock& cb = rt.cb;
  LargeSymbols s;
  s.width = cb.SymbolWidth;
  s.height = cb.SymbolHeight;
  if (cb.SymbolsState == 1) {
    for (int i = 1; i <= kGlyphCount; ++i) s.glyph[static_cast<size_t>(i - 1)] = cb.SymbolGlyphs(i);
    return s;
  }
  SymbolGlyphSet glyphs;
  if (ReadSymbolFile(rt, glyphs) == 0)
    for (int i = 0; i < kGlyphCount; ++i) s.glyph[static_cast<size_t>(i)] = glyphs[static_cast<size_t>(i)];
  return s;
}

int PrintReport(Runtime& rt, const ReportRequest& request, const std::vector<std::string>& records,
                bool condensed) {
  const CommonBlock& cb = rt.cb;
  const LargeSymbols symbols = InstallationSymbols(rt);
  ReportOptions options = request.options;
  options.lines_per_page = cb.LinesPerPage;
  const auto pages = LayOutReport(request.form, request.source, records, request.groups, options,
                                  symbols.height);
  const PrinterCodes& codes = PrinterCodesOf(cb.PrinterType);
  std::string text = PrinterText(cb, pages, codes, symbols);
  if (condensed) text = std::string(codes.half_on) + text + std::string(codes.half_off);
  const int id = std::clamp<int>(cb.PrinterId, 1, 3);
  return rt.Print(cb.PrinterDevice(id), text);
}

void ViewReport(Runtime& rt, const ReportRequest& request, const std::vector<std::string>& records) {
  LargeSymbols symbols = InstallationSymbols(rt);
  ReportOptions options = request.options;
  options.lines_per_page = std::max(2, rt.cb.MessageRow - 3);
  auto pages = LayOutReport(request.form, request.source, records, request.groups, options,
                            symbols.height);
  ReportViewer(rt, std::move(pages), std::move(symbols)).Run();
}

}  // namespace orbit
