#include "report/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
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
  // A HALF character takes 10/17 of a column, 5.88 tenths, rounded up to 6. Ten of them count as 6
  // columns.
  switch (size) {
    case kSizeDouble: return 20;
    case kSizeHalf: return 6;
    default: return 10;
  }
}

// Caps the decimals shown, not the sum itself: values are added unrounded and rounding happens
// when the sum is printed.
constexpr int kMaxDecimals = 4;

// A title that is nothing but a colon is kept, because at least two characters are needed before
// one is dropped.
std::string DropColon(std::string_view title) {
  if (title.size() >= 2 && title.back() == ':') title.remove_suffix(1);
  return std::string(title);
}

// The characters after the point of a value without its blanks.
int DecimalsOf(std::string_view value) {
  size_t end = value.size();
  while (end > 0 && value[end - 1] == ' ') --end;
  const size_t dot = value.substr(0, end).find('.');
  if (dot == std::string_view::npos) return 0;
  return std::min<int>(kMaxDecimals, static_cast<int>(end - dot - 1));
}

// With 2 decimals, -0.004 formats as "-0.00" and loses its sign. With 1 decimal, -0.5 also starts
// with "-0." but is not below 0.05, so its sign stays.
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

// The value of field n of a record as ReportSource::Value gives it: a view
// of the record where the field lies inside it, else made in `scratch`.
std::string_view ValueView(const ReportSource& source, int n, std::string_view record,
                           std::string& scratch) {
  if (n < 1 || n > static_cast<int>(source.fields.size())) return {};
  const ReportField& f = source.fields[static_cast<size_t>(n - 1)];
  if (f.length <= 0) return {};
  const size_t length = static_cast<size_t>(f.length);
  if (f.offset >= 1) {
    const size_t start = static_cast<size_t>(f.offset - 1);
    if (start + length <= record.size()) return record.substr(start, length);
  }
  scratch = source.Value(n, record);
  return scratch;
}

// The part of a value of the group's field that makes the group.
std::string_view GroupPart(const ReportGroup& g, std::string_view value) {
  if (g.start < 1 || g.length < 1 || g.start > static_cast<int>(value.size())) return value;
  return value.substr(static_cast<size_t>(g.start - 1), static_cast<size_t>(g.length));
}

// A form item as the report uses it.
struct Item {
  // The entry area starts right after the title, and title_length still counts the colon that was
  // dropped from the text. With column 5, the title "NAME:" and length 8, the entry runs from
  // column 10 to 17.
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

// Rows of the three blocks of a form.
struct Blocks {
  // The defaults make a loop from first to last run zero times, so a form without a band or total
  // block needs no special case in the loops over rows.
  int header_last = 0;          // header rows 1..header_last
  int band_first = 0, band_last = -1;  // none when band_first is 0
  int total_first = 0, total_last = -1;
  bool HasBand() const { return band_first > 0; }
};

// ---- laid-out lines ----------------------------------------------------------

// Lines that are laid out together (the header block, a record's band, a
// block of totals): their runs of text in one buffer, all kept from one
// use to the next, so that a report makes no allocation a line once its
// first lines are made.
class LineBuffer {
 public:
  struct Span {
    int column;
    int size;
    size_t at, length;  // of the text in the buffer
  };
  struct Line {
    int height;
    size_t first, count;  // of its spans
  };

  void Clear() {
    lines_.clear();
    spans_.clear();
    text_.clear();
  }
  void StartLine() { lines_.push_back({1, spans_.size(), 0}); }
  // A run of text; none for an empty text or a column before the first.
  void Put(int column, std::string_view text, int size) {
    if (text.empty() || column < 1) return;
    spans_.push_back({column, size, text_.size(), text.size()});
    text_.append(text);
    ++lines_.back().count;
  }
  // A run of `width` characters: the text cut or padded with blanks.
  void PutFitted(int column, std::string_view text, int width, int size) {
    if (width <= 0 || column < 1) return;
    text = text.substr(0, static_cast<size_t>(width));
    spans_.push_back({column, size, text_.size(), static_cast<size_t>(width)});
    text_.append(text);
    text_.append(static_cast<size_t>(width) - text.size(), ' ');
    ++lines_.back().count;
  }
  // Puts the line's spans in column order (the order put where columns
  // are equal) and gives it the height of a LARGE span when it has one.
  void FinishLine(int symbol_height) {
    Line& line = lines_.back();
    for (size_t i = line.first + 1; i < line.first + line.count; ++i)
      for (size_t k = i; k > line.first && spans_[k - 1].column > spans_[k].column; --k)
        std::swap(spans_[k - 1], spans_[k]);
    for (size_t i = line.first; i < line.first + line.count; ++i)
      if (spans_[i].size == kSizeLarge) line.height = symbol_height;
  }

  size_t Lines() const { return lines_.size(); }
  const Line& LineAt(size_t i) const { return lines_[i]; }
  const Span& SpanAt(size_t i) const { return spans_[i]; }
  std::string_view Text(const Span& s) const {
    return std::string_view(text_).substr(s.at, s.length);
  }
  int Height() const {
    int h = 0;
    for (const Line& l : lines_) h += l.height;
    return h;
  }

 private:
  std::vector<Line> lines_;
  std::vector<Span> spans_;
  std::string text_;
};

// Where the layout puts its lines, page by page.
class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void Line(const LineBuffer& buffer, size_t line) = 0;
  virtual void EndPage() = 0;
  // True once the lines cannot go anywhere (the output failed).
  virtual bool Stopped() const { return false; }
};

// ---- the layout ------------------------------------------------------------------

class Layout {
 public:
  Layout(const FormFile& form, const ReportSource& source,
         std::span<const std::string_view> records, const std::vector<ReportGroup>& groups,
         const ReportOptions& options, int symbol_height)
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
    int last_row = 0;
    for (const Item& it : items_) last_row = std::max(last_row, it.row);
    rows_.resize(static_cast<size_t>(last_row) + 1);
    for (const Item& it : items_) {
      Row& row = rows_[static_cast<size_t>(it.row)];
      row.items.push_back(&it);
      row.skip = row.skip || (it.length == 0 && Holds(it.title, "SKIP"));
      row.under = row.under || (it.length == 0 && Holds(it.title, "UNDER"));
    }
    for (const Item& it : items_) {
      if (!InBand(it)) continue;
      band_from_ = band_from_ == 0 ? it.column : std::min(band_from_, it.column);
      band_to_ = std::max(band_to_, it.column + it.title_length + it.length - 1);
    }
    band_from_ = std::max(1, band_from_);
    places_.resize(source_.fields.size() + 1);
    for (size_t n = 1; n <= source_.fields.size(); ++n) {
      const ReportField& f = source_.fields[n - 1];
      if (f.length > 0 && f.offset >= 1)
        places_[n] = {static_cast<size_t>(f.offset - 1), static_cast<size_t>(f.length)};
    }
    for (const Item& it : items_)
      if (InBand(it) && IsSummed(it)) band_numeric_.push_back(&it);
    grand_line_ = !band_numeric_.empty() &&
                  std::none_of(items_.begin(), items_.end(), [&](const Item& it) {
                    return it.section == kSectionTotal && source_.IsNumeric(it.linked);
                  });
    grand_.assign(band_numeric_.size(), 0);
    level_sums_.assign(groups_.size(), std::vector<double>(band_numeric_.size(), 0));
    std::set<int> total_fields;
    for (const Item& it : items_)
      if (it.section == kSectionTotal && IsSummed(it)) total_fields.insert(it.linked);
    total_fields_.assign(total_fields.begin(), total_fields.end());
    field_sums_.assign(total_fields_.size(), 0);
    // The fields added up, each read once a record.
    for (const Item* it : band_numeric_) band_value_.push_back(CountedField(it->linked));
    for (int field : total_fields_) total_value_.push_back(CountedField(field));
    values_.resize(counted_.size());
    // Sums of a field show as many decimals as its values do.
    std::set<int> summed = total_fields;
    for (const Item* it : band_numeric_) summed.insert(it->linked);
    for (int field : summed)
      for (std::string_view record : records_)
        decimals_[field] = std::max(decimals_[field], DecimalsOf(Value(field, record, scratch_)));
  }

  // Lays the report out into `sink`; returns the number of pages.
  int Run(LineSink& sink) {
    sink_ = &sink;
    NewPage(0);
    for (size_t r = 0; r < records_.size() && !sink.Stopped(); ++r) {
      if (r > 0) {
        const int level = BrokenLevel(r);
        if (level >= 0) {
          GroupTotals(level, r - 1);
          if (NewPageWanted(level) && content_) NewPage(r);
        }
      }
      if (!options_.totals_only) {
        BandLines(records_[r]);
        AddUnit(r);
      }
      Count(records_[r]);
    }
    if (!records_.empty() && !groups_.empty()) GroupTotals(0, records_.size() - 1);
    if (grand_line_) {
      SumLines(grand_, "GRAND TOTAL");
      AddUnit(records_.size());
    }
    TotalLines();
    AddUnit(records_.size());
    sink.EndPage();
    return pages_;
  }

 private:
  struct Row {
    std::vector<const Item*> items;  // in the form's order
    bool skip = false, under = false;
  };

  bool IsSummed(const Item& it) const { return it.length > 0 && source_.IsNumeric(it.linked); }
  bool InBand(const Item& it) const {
    return blocks_.HasBand() && it.row >= blocks_.band_first && it.row <= blocks_.band_last;
  }
  static bool Holds(const std::string& title, const char* word) {
    return title.find(word) != std::string::npos;
  }
  std::string_view Value(int field, std::string_view record, std::string& scratch) const {
    if (field >= 1 && static_cast<size_t>(field) < places_.size()) {
      const Place& p = places_[static_cast<size_t>(field)];
      if (p.length > 0 && p.start + p.length <= record.size()) return record.substr(p.start, p.length);
    }
    return ValueView(source_, field, record, scratch);
  }
  size_t CountedField(int field) {
    const auto at = std::find(counted_.begin(), counted_.end(), field);
    if (at != counted_.end()) return static_cast<size_t>(at - counted_.begin());
    counted_.push_back(field);
    return counted_.size() - 1;
  }

  // Rows between the first and last COLUMN row belong to the band whatever their section. With
  // COLUMN items in rows 6 and 8 and the last item in row 12, the header is rows 1-5, the band 6-8
  // and the totals 9-12.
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
      // Without COLUMN items the header ends just above the first TOTAL row. Without TOTAL items
      // either, it takes the whole form and the total block is empty.
      blocks_.header_last = first_total > 0 ? first_total - 1 : last_row;
      blocks_.total_first = blocks_.header_last + 1;
    }
    blocks_.total_last = last_row;
  }

  const std::vector<const Item*>& ItemsOfRow(int row) const {
    static const std::vector<const Item*> none;
    return row >= 1 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(row)].items
                                                             : none;
  }

  // ---- lines -------------------------------------------------------------

  // An item's entry for a record (nullptr: none): its field's value or its
  // free text, fitted to the entry area; nothing when that is blank.
  void PutEntry(LineBuffer& out, const Item& it, const std::string_view* record) {
    if (it.length == 0) return;
    std::string_view text;
    if (it.linked > 0) {
      if (!record) return;
      text = Value(it.linked, *record, scratch_);
    } else {
      text = it.link_text;
    }
    if (IsBlank(text.substr(0, static_cast<size_t>(it.length)))) return;
    out.PutFitted(it.EntryColumn(), text, it.length, it.size);
  }

  // A line of the form with the items' titles and their entries for a
  // record.
  void RowLine(LineBuffer& out, int row, const std::string_view* record) {
    out.StartLine();
    for (const Item* it : ItemsOfRow(row)) {
      out.Put(it->column, it->title, it->size);
      PutEntry(out, *it, record);
    }
    out.FinishLine(symbol_height_);
  }

  void HeaderLines(const std::string_view* record) {
    header_.Clear();
    for (int row = 1; row <= blocks_.header_last; ++row) RowLine(header_, row, record);
  }

  void BandLines(std::string_view record) {
    unit_.Clear();
    for (int row = blocks_.band_first; row <= blocks_.band_last; ++row) {
      const Row& r = rows_[static_cast<size_t>(row)];  // band rows are rows of items
      if (r.skip) {
        unit_.StartLine();
      } else if (r.under) {
        unit_.StartLine();
        if (band_to_ >= band_from_) {
          rule_.assign(static_cast<size_t>(band_to_ - band_from_ + 1), '-');
          unit_.Put(band_from_, rule_, kSizeNormal);
        }
      } else {
        RowLine(unit_, row, &record);
      }
    }
  }

  // The unit: lines of sums under the band's numeric items, the label at
  // the left.
  void SumLines(const std::vector<double>& sums, std::string_view label) {
    unit_.Clear();
    bool labelled = false;
    for (int row = blocks_.band_first; row <= blocks_.band_last && blocks_.HasBand(); ++row) {
      line_.Clear();
      line_.StartLine();
      int first_start = 0;
      for (size_t i = 0; i < band_numeric_.size(); ++i) {
        const Item* it = band_numeric_[i];
        if (it->row != row) continue;
        const std::string text = SumText(it->linked, sums[i]);
        const int start = std::max(1, it->EntryEnd() - static_cast<int>(text.size()) + 1);
        line_.Put(start, text, kSizeNormal);
        first_start = first_start == 0 ? start : std::min(first_start, start);
      }
      if (line_.LineAt(0).count == 0) continue;
      if (!labelled) {
        labelled = true;
        const int room = first_start - band_from_ - 1;
        if (room >= static_cast<int>(label.size())) {
          line_.Put(band_from_, label, kSizeNormal);
        } else {
          unit_.StartLine();
          unit_.Put(band_from_, label, kSizeNormal);
          unit_.FinishLine(symbol_height_);
        }
      }
      unit_.StartLine();
      const LineBuffer::Line& l = line_.LineAt(0);
      for (size_t s = l.first; s < l.first + l.count; ++s) {
        const LineBuffer::Span& span = line_.SpanAt(s);
        unit_.Put(span.column, line_.Text(span), span.size);
      }
      unit_.FinishLine(symbol_height_);
    }
  }

  void TotalLines() {
    unit_.Clear();
    const std::string_view* last = records_.empty() ? nullptr : &records_.back();
    for (int row = blocks_.total_first; row <= blocks_.total_last; ++row) {
      unit_.StartLine();
      for (const Item* it : ItemsOfRow(row)) {
        unit_.Put(it->column, it->title, it->size);
        if (it->section == kSectionTotal && IsSummed(*it)) {
          const size_t at = static_cast<size_t>(
              std::lower_bound(total_fields_.begin(), total_fields_.end(), it->linked) -
              total_fields_.begin());
          std::string text = SumText(it->linked, field_sums_[at]);
          // Right-aligned in the entry area, or from its start when longer.
          if (static_cast<int>(text.size()) < it->length)
            text.insert(0, static_cast<size_t>(it->length) - text.size(), ' ');
          if (!IsBlank(text)) unit_.Put(it->EntryColumn(), text, it->size);
        } else {
          PutEntry(unit_, *it, last);
        }
      }
      unit_.FinishLine(symbol_height_);
    }
  }

  // ---- groups and sums -----------------------------------------------------

  std::string SumText(int field, double value) const {
    auto found = decimals_.find(field);
    return NumberWithDecimals(value, found == decimals_.end() ? 0 : found->second);
  }

  std::string_view GroupValue(size_t level, std::string_view record, std::string& scratch) const {
    return GroupPart(groups_[level], Value(groups_[level].field, record, scratch));
  }

  // The outermost grouping level whose value changes at record r; -1 when
  // none does.
  int BrokenLevel(size_t r) {
    for (size_t level = 0; level < groups_.size(); ++level)
      if (GroupValue(level, records_[r], scratch_) != GroupValue(level, records_[r - 1], other_))
        return static_cast<int>(level);
    return -1;
  }

  bool NewPageWanted(int level) const {
    // A break at one level also ends the levels inside it, so a page change asked for by any of
    // those counts as well.
    for (size_t l = static_cast<size_t>(level); l < groups_.size(); ++l)
      if (groups_[l].new_page) return true;
    return false;
  }

  // Totals of the groups from the innermost up to `level`, which end with
  // record `last`; their sums start again.
  void GroupTotals(int level, size_t last) {
    for (int l = static_cast<int>(groups_.size()) - 1; l >= level; --l) {
      const size_t at = static_cast<size_t>(l);
      label_ = "TOTAL ";
      label_ += WithoutOuterBlanksView(GroupValue(at, records_[last], scratch_));
      SumLines(level_sums_[at], label_);
      if (unit_.Lines() > 0) {
        unit_.StartLine();
        AddUnit(last + 1);
      }
      std::fill(level_sums_[at].begin(), level_sums_[at].end(), 0);
    }
  }

  void Count(std::string_view record) {
    for (size_t j = 0; j < counted_.size(); ++j)
      values_[j] = NumericValue(Value(counted_[j], record, scratch_));
    for (size_t i = 0; i < band_numeric_.size(); ++i) {
      const double value = values_[band_value_[i]];
      grand_[i] += value;
      for (std::vector<double>& sums : level_sums_) sums[i] += value;
    }
    for (size_t i = 0; i < total_fields_.size(); ++i) field_sums_[i] += values_[total_value_[i]];
  }

  // ---- pages -----------------------------------------------------------------

  // Starts a page; `next` is the record printed next (its values fill the
  // header block).
  void NewPage(size_t next) {
    if (pages_ > 0) sink_->EndPage();
    ++pages_;
    used_ = 0;
    content_ = false;
    if (pages_ > 1 && !options_.headings_every_page) return;
    const std::string_view* record = next < records_.size() ? &records_[next] : nullptr;
    HeaderLines(record);
    for (size_t i = 0; i < header_.Lines(); ++i) {
      const int height = header_.LineAt(i).height;
      // The header leaves room for at least one line of the report.
      if (used_ + height > capacity_ - 1) break;
      used_ += height;
      sink_->Line(header_, i);
    }
  }

  // Adds the unit's lines, which belong together: on a new page when they
  // do not fit the rest of this one, split only when longer than a page.
  void AddUnit(size_t next) {
    if (unit_.Lines() == 0) return;
    if (content_ && used_ + unit_.Height() > capacity_) NewPage(next);
    for (size_t i = 0; i < unit_.Lines(); ++i) {
      const int height = unit_.LineAt(i).height;
      if (used_ + height > capacity_ && (content_ || used_ > 0)) NewPage(next);
      used_ += height;
      content_ = true;
      sink_->Line(unit_, i);
    }
  }

  const ReportSource& source_;
  std::span<const std::string_view> records_;
  const std::vector<ReportGroup>& groups_;
  ReportOptions options_;
  int symbol_height_;
  int capacity_ = 57;
  std::vector<Item> items_;
  Blocks blocks_;
  std::vector<Row> rows_;  // by form row
  int band_from_ = 0, band_to_ = 0;  // leftmost and last column of the band's items
  std::vector<const Item*> band_numeric_;
  struct Place {
    size_t start = 0, length = 0;  // 0: no place in a record
  };
  std::vector<Place> places_;  // by field number
  std::vector<int> counted_;   // the fields added up
  std::vector<double> values_;  // by counted_, of the record being counted
  std::vector<size_t> band_value_, total_value_;  // the value in values_ of each sum
  bool grand_line_ = false;
  std::vector<double> grand_;                    // by band_numeric_
  std::vector<std::vector<double>> level_sums_;  // by group, then by band_numeric_
  std::vector<int> total_fields_;                // fields summed by TOTAL items, ascending
  std::vector<double> field_sums_;               // by total_fields_
  std::map<int, int> decimals_;                  // decimals of the sums of a field
  LineBuffer header_, unit_, line_;
  std::string scratch_, other_, label_, rule_;
  LineSink* sink_ = nullptr;
  int pages_ = 0;
  // Height used on the last page, its header included, counted in printed rows and not in report
  // lines.
  int used_ = 0;
  // False while the current page holds no more than its header.
  bool content_ = false;
};

// ---- printer text ------------------------------------------------------------

// The rows of the large-symbol glyphs of each character, made once.
class GlyphRows {
 public:
  GlyphRows(const CommonBlock& cb, const LargeSymbols& symbols) : cb_(cb), symbols_(symbols) {}
  const std::string& Row(char c, int row) {
    std::vector<std::string>& rows = rows_[static_cast<unsigned char>(c)];
    if (rows.empty()) {
      rows.resize(static_cast<size_t>(std::max(0, symbols_.height)) + 2);
      for (size_t k = 0; k < rows.size(); ++k) rows[k] = symbols_.Row(cb_, c, static_cast<int>(k));
    }
    const size_t k = static_cast<size_t>(std::clamp(row, 0, static_cast<int>(rows.size()) - 1));
    return rows[k];
  }
  int Width() const { return symbols_.width; }

 private:
  const CommonBlock& cb_;
  const LargeSymbols& symbols_;
  std::array<std::vector<std::string>, 256> rows_;
};

// A run of text as the printer text is made from it.
struct RunText {
  int column;
  int size;
  std::string_view text;
};

// Appends the printed rows of a line (its height; rows after the first
// hold only its LARGE spans) to `out`, each without its trailing blanks and
// ended by CR LF. `span(i)` gives span i of `count` in column order; each
// row is made in `row`, a buffer kept from line to line.
template <typename SpanAt>
void AppendLine(std::string& out, int height, size_t count, SpanAt span, const PrinterCodes& codes,
                GlyphRows& glyphs, std::vector<char>& row) {
  for (int k = 1; k <= height; ++k) {
    // At most a blank a column before each span, then its bytes.
    size_t bound = 2;
    for (size_t i = 0; i < count; ++i) {
      const RunText s = span(i);
      if (k > 1 && s.size != kSizeLarge) continue;
      bound += static_cast<size_t>(std::max(0, s.column)) + s.text.size() +
               (s.size == kSizeLarge ? s.text.size() * static_cast<size_t>(std::max(0, glyphs.Width()))
                                     : codes.double_on.size() + codes.double_off.size() +
                                           codes.half_on.size() + codes.half_off.size());
    }
    if (row.size() < bound) row.resize(bound);
    char* const first = row.data();
    char* p = first;
    auto put = [&](std::string_view bytes) {
      std::memcpy(p, bytes.data(), bytes.size());
      p += bytes.size();
    };
    long at = 0;  // tenths of a column from column 1
    for (size_t i = 0; i < count; ++i) {
      const RunText s = span(i);
      if (k > 1 && s.size != kSizeLarge) continue;
      const long want = (static_cast<long>(s.column) - 1) * 10;
      if (want > at) {
        const long blanks = (want - at + 9) / 10;
        std::memset(p, ' ', static_cast<size_t>(blanks));
        p += blanks;
        at += blanks * 10;
      }
      if (s.size == kSizeLarge) {
        for (char c : s.text) {
          put(glyphs.Row(c, k));
          *p++ = ' ';
        }
        at += static_cast<long>(s.text.size()) * (glyphs.Width() + 1) * 10;
        continue;
      }
      std::string_view on, off;
      if (s.size == kSizeDouble) on = codes.double_on, off = codes.double_off;
      if (s.size == kSizeHalf) on = codes.half_on, off = codes.half_off;
      put(on);
      put(s.text);
      put(off);
      at += static_cast<long>(s.text.size()) * (on.empty() ? 10 : TenthsPerChar(s.size));
    }
    while (p > first && p[-1] == ' ') --p;
    *p++ = '\r';
    *p++ = '\n';
    out.append(first, static_cast<size_t>(p - first));
  }
}

// The printer text of laid-out lines, a page at a time into a text sink.
class PrinterTextSink : public LineSink {
 public:
  PrinterTextSink(const CommonBlock& cb, const PrinterCodes& codes, const LargeSymbols& symbols,
                  ReportTextSink& out)
      : codes_(codes), glyphs_(cb, symbols), out_(out) {}
  void Line(const LineBuffer& buffer, size_t line) override {
    const LineBuffer::Line& l = buffer.LineAt(line);
    AppendLine(page_, l.height, l.count, [&](size_t i) {
      const LineBuffer::Span& s = buffer.SpanAt(l.first + i);
      return RunText{s.column, s.size, buffer.Text(s)};
    }, codes_, glyphs_, row_);
  }
  void EndPage() override {
    page_ += '\f';
    if (!failed_ && !out_.Write(page_)) failed_ = true;
    page_.clear();
  }
  bool Stopped() const override { return failed_; }

 private:
  const PrinterCodes& codes_;
  GlyphRows glyphs_;
  ReportTextSink& out_;
  std::string page_;       // the text of the page being laid out
  std::vector<char> row_;  // the printed row being made
  bool failed_ = false;
};

// The laid-out lines as pages of ReportLine.
class PageCollector : public LineSink {
 public:
  void Line(const LineBuffer& buffer, size_t line) override {
    const LineBuffer::Line& l = buffer.LineAt(line);
    ReportLine out;
    out.height = l.height;
    for (size_t i = l.first; i < l.first + l.count; ++i) {
      const LineBuffer::Span& s = buffer.SpanAt(i);
      out.spans.push_back({s.column, std::string(buffer.Text(s)), s.size});
    }
    page_.lines.push_back(std::move(out));
  }
  void EndPage() override { pages_.push_back(std::move(page_)), page_ = {}; }
  std::vector<ReportPage> Take() { return std::move(pages_); }

 private:
  std::vector<ReportPage> pages_;
  ReportPage page_;
};

// One printed line of a report line: row k (1-based) of its height.
// `draw` writes a span's text in its size and returns its width in tenths
// of a column.
template <typename Draw, typename Pad>
void RenderRow(const ReportLine& line, int k, Draw draw, Pad pad) {
  // Counted in tenths because a HALF character is not a whole column wide; whole columns would
  // lose the position after such text.
  long at = 0;  // tenths of a column from column 1
  for (const ReportSpan& s : line.spans) {
    // Text of other sizes stands on the first row of a tall line; the rows below carry just the
    // slices of the LARGE symbols.
    if (k > 1 && s.size != kSizeLarge) continue;
    const long want = (static_cast<long>(s.column) - 1) * 10;
    if (want > at) {
      // Rounds up to whole blanks so that texts never overlap. After three HALF characters (18
      // tenths), a text wanted at 100 gets 9 blanks and starts at 108. A text whose column is
      // already passed follows at once, without a gap.
      const long blanks = (want - at + 9) / 10;
      pad(static_cast<int>(blanks));
      at += blanks * 10;
    }
    at += draw(s, k);
  }
}

std::vector<std::string_view> Views(const std::vector<std::string>& records) {
  return std::vector<std::string_view>(records.begin(), records.end());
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
  // Fields of length 0 are stored too, because a field number is used as a position in this list.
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

// A field with a length gives exactly that many characters, even if the record is short: offset 11
// and length 8 in a record of 14 characters give 4 characters and 4 blanks. An unknown number or a
// field of length 0 gives an empty string.
std::string ReportSource::Value(int n, std::string_view record) const {
  if (n < 1 || n > static_cast<int>(fields.size())) return {};
  const ReportField& f = fields[static_cast<size_t>(n - 1)];
  if (f.length <= 0) return {};
  std::string value(static_cast<size_t>(f.length), ' ');
  if (f.offset < 1) return value;
  const size_t start = static_cast<size_t>(f.offset - 1);
  // This test must come first, since substr throws when the start lies beyond the end of the
  // record.
  if (start < record.size())
    value.replace(0, std::min(value.size(), record.size() - start), record.substr(start, value.size()));
  return value;
}

// Follows a field by its title when the number now belongs to a field with another title. The
// number stays when the title is missing or found twice, and when n is below 1, where the text is
// not a link.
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

// Puts the groups in the order of the sort list, whatever order they were named in, because Layout
// takes the first group as the outermost.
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
    // The sort list ends at its first 0, and the sign of an entry is ignored when it is matched to
    // a group's field.
    for (int i = 1; i <= kMaxFieldsCapacity && cb.SortFieldList(i) != 0; ++i)
      if (std::abs(cb.SortFieldList(i)) == group.field) {
        rank = i;
        break;
      }
    ranked.push_back({rank, group});
  }
  // Two groups on parts of the same field have the same rank, and the stable sort keeps them in
  // the order they were named.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
  std::vector<ReportGroup> out;
  for (const Ranked& r : ranked) out.push_back(r.group);
  return out;
}

void AppendGroupValue(const ReportSource& source, const ReportGroup& group,
                      std::string_view record, std::string& out) {
  std::string scratch;
  out += GroupPart(group, ValueView(source, group.field, record, scratch));
}

// ---- layout and printing -----------------------------------------------------------

std::vector<ReportPage> LayOutReport(const FormFile& form, const ReportSource& source,
                                     const std::vector<std::string>& records,
                                     const std::vector<ReportGroup>& groups,
                                     const ReportOptions& options, int symbol_height) {
  const std::vector<std::string_view> views = Views(records);
  PageCollector pages;
  Layout(form, source, views, groups, options, symbol_height).Run(pages);
  return pages.Take();
}

std::string PrinterText(const CommonBlock& cb, const std::vector<ReportPage>& pages,
                        const PrinterCodes& codes, const LargeSymbols& symbols) {
  GlyphRows glyphs(cb, symbols);
  std::string out;
  std::vector<char> row;
  for (const ReportPage& page : pages) {
    for (const ReportLine& line : page.lines) {
      AppendLine(out, line.height, line.spans.size(), [&](size_t i) {
        const ReportSpan& s = line.spans[i];
        return RunText{s.column, s.size, s.text};
      }, codes, glyphs, row);
    }
    out += '\f';
  }
  return out;
}

int WriteReportText(const CommonBlock& cb, const ReportRequest& request,
                    std::span<const std::string_view> records, const PrinterCodes& codes,
                    const LargeSymbols& symbols, ReportTextSink& sink) {
  PrinterTextSink text(cb, codes, symbols, sink);
  const int pages = Layout(request.form, request.source, records, request.groups, request.options,
                           symbols.height)
                        .Run(text);
  return text.Stopped() ? -1 : pages;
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
  // Two screens wide, one for each half that the viewer can show; cells beyond that are dropped by
  // put.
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
              // A DOUBL character fills two cells, which matches its 20 tenths. A HALF character
              // needs a full cell and counts as 10 here, not 6, so text after it can start further
              // right than on paper.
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
  // State 1 means the glyphs are taken from the common block; otherwise the symbol file is read on
  // each call. If that read fails the glyphs are not filled in, and the report is still produced.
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
  ReportRequest job = request;
  job.options.lines_per_page = cb.LinesPerPage;
  const PrinterCodes& codes = PrinterCodesOf(cb.PrinterType);
  // The printer takes the job whole.
  class Whole : public ReportTextSink {
   public:
    bool Write(std::string_view bytes) override {
      text.append(bytes);
      return true;
    }
    std::string text;
  } whole;
  if (condensed) whole.text = codes.half_on;
  WriteReportText(cb, job, Views(records), codes, symbols, whole);
  if (condensed) whole.text += codes.half_off;
  const int id = std::clamp<int>(cb.PrinterId, 1, 3);
  return rt.Print(cb.PrinterDevice(id), whole.text);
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
