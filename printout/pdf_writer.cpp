// PDF pages through cairo's PDF surface: each text run as glyphs placed at
// their cells (so that a column stays a column whatever the font's
// advance), the blocks of a page as one filled path (no seams between the
// rows of a large symbol).
//
// Blocks come in groups, the lines of one row of large symbols; each group
// is drawn as rectangles, a cell and the cells below it of the same place
// and width as one. A group that comes again (a LARGE title on every page)
// is recorded once and drawn from that recording on every page after,
// which cairo writes into the file once: filling the same rectangles anew
// on each page took cairo longer than all the text of the page.
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "printout/page_writers.h"

namespace orbit {

namespace {

cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<PrintoutSink*>(closure);
  std::string cause;
  return sink->Write(reinterpret_cast<const char*>(data), length, &cause) == 0
             ? CAIRO_STATUS_SUCCESS
             : CAIRO_STATUS_WRITE_ERROR;
}

class PdfWriter : public PageWriter {
 public:
  PdfWriter(PrintoutSink& sink, const PageGeometry& geometry, const PrintoutFont& font,
            const PrintoutSetup& setup)
      : geometry_(geometry), font_(font) {
    surface_ = cairo_pdf_surface_create_for_stream(&WriteToSink, &sink, geometry.width,
                                                   geometry.height);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "ORBIT");
    if (!setup.title.empty())
      cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, setup.title.c_str());
    cr_ = cairo_create(surface_);
    cairo_set_font_face(cr_, font.face);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);
    size_ = kCellPoints / font.advance;
    for (int code = 0; code < 256; ++code)
      blank_[static_cast<size_t>(code)] = Cp437ToUnicode(static_cast<uint8_t>(code)) == U' ';
  }
  ~PdfWriter() override {
    for (auto& [key, recording] : recordings_) cairo_surface_destroy(recording);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  void Page(const PrintedPage& page) override {
    // The glyphs of each pitch go to cairo together, the blocks as one path.
    for (auto& glyphs : glyphs_) glyphs.clear();
    blocks_.clear();
    for (size_t i = 0; i < page.lines.size(); ++i) {
      const double top = static_cast<double>(i) * kLinePoints;
      for (const PrintedRun& run : page.lines[i].runs) {
        if (run.block) {
          blocks_.push_back({run.x, static_cast<int>(i), run.End() - run.x, 1});
          continue;
        }
        const double cell = CellPoints(run.pitch);
        const double x = run.x * kPointsPerUnit;
        std::vector<cairo_glyph_t>& glyphs = glyphs_[static_cast<size_t>(run.pitch)];
        for (size_t k = 0; k < run.text.size(); ++k) {
          const auto code = static_cast<uint8_t>(run.text[k]);
          if (!blank_[code])
            glyphs.push_back({font_.glyph[code], x + cell * static_cast<double>(k), top + kBaselinePoints});
        }
      }
    }
    cairo_save(cr_);
    cairo_translate(cr_, geometry_.left, geometry_.top);
    cairo_scale(cr_, geometry_.scale, geometry_.scale);
    cairo_set_source_rgb(cr_, 0, 0, 0);
    for (size_t p = 0; p < glyphs_.size(); ++p) {
      if (glyphs_[p].empty()) continue;
      cairo_matrix_t m;
      cairo_matrix_init_scale(&m, size_ * CellPoints(static_cast<Pitch>(p)) / kCellPoints, size_);
      cairo_set_font_matrix(cr_, &m);
      cairo_show_glyphs(cr_, glyphs_[p].data(), static_cast<int>(glyphs_[p].size()));
    }
    bool filling = false;
    for (size_t first = 0, last; first < blocks_.size(); first = last) {
      // A group ends before a line without blocks.
      for (last = first + 1; last < blocks_.size() && blocks_[last].line <= blocks_[last - 1].line + 1;)
        ++last;
      filling = DrawGroup(first, last) || filling;
    }
    if (filling) cairo_fill(cr_);
    cairo_restore(cr_);
    cairo_show_page(cr_);
  }

  int Finish(std::string* cause) override {
    cairo_surface_finish(surface_);
    const cairo_status_t status = cairo_surface_status(surface_);
    if (status == CAIRO_STATUS_SUCCESS) return 0;
    if (cause) *cause = cairo_status_to_string(status);
    return kDeviceIoError;
  }

 private:
  // Blocks from `line` (of the page, or of their group) on, `lines` high;
  // places and widths in units.
  struct Block {
    int x, line, width, lines;
  };
  // At most this many groups are recorded in a job (cairo keeps each one
  // to the end of the file), from those met among the last kRemembered.
  static constexpr size_t kMaxRecordings = 16;
  static constexpr size_t kRemembered = 16;

  static void AddRectangles(cairo_t* cr, const std::vector<Block>& blocks, int top) {
    for (const Block& b : blocks)
      cairo_rectangle(cr, b.x * kPointsPerUnit, (top + b.line) * kLinePoints, b.width * kPointsPerUnit,
                      b.lines * kLinePoints);
  }

  // Draws the group blocks_[first, last): from its recording, else as
  // rectangles added to the page's path (then true).
  bool DrawGroup(size_t first, size_t last) {
    const int top = blocks_[first].line;
    group_.assign(blocks_.begin() + static_cast<std::ptrdiff_t>(first),
                  blocks_.begin() + static_cast<std::ptrdiff_t>(last));
    std::sort(group_.begin(), group_.end(), [](const Block& a, const Block& b) {
      return a.x != b.x ? a.x < b.x : a.width != b.width ? a.width < b.width : a.line < b.line;
    });
    // Each cell joins the one above it of the same place and width.
    size_t kept = 0;
    for (size_t k = 0; k < group_.size(); ++k) {
      Block b = group_[k];
      b.line -= top;
      if (kept > 0) {
        Block& above = group_[kept - 1];
        if (above.x == b.x && above.width == b.width && above.line + above.lines == b.line) {
          ++above.lines;
          continue;
        }
      }
      group_[kept++] = b;
    }
    group_.resize(kept);
    const std::string key(reinterpret_cast<const char*>(group_.data()), group_.size() * sizeof(Block));
    if (cairo_surface_t* recording = RecordingOf(key)) {
      cairo_set_source_surface(cr_, recording, 0, top * kLinePoints);
      cairo_paint(cr_);
      cairo_set_source_rgb(cr_, 0, 0, 0);
      return false;
    }
    AddRectangles(cr_, group_, top);
    return true;
  }

  // The recording of the group `key` (group_): made when the group was
  // met before; null when it is to be drawn anew.
  cairo_surface_t* RecordingOf(const std::string& key) {
    if (const auto it = recordings_.find(key); it != recordings_.end()) return it->second;
    const auto met = std::find(remembered_.begin(), remembered_.end(), key);
    if (met == remembered_.end()) {
      remembered_.push_back(key);
      if (remembered_.size() > kRemembered) remembered_.pop_front();
      return nullptr;
    }
    if (recordings_.size() >= kMaxRecordings) return nullptr;
    remembered_.erase(met);
    int width = 0, lines = 0;
    for (const Block& b : group_) {
      width = std::max(width, b.x + b.width);
      lines = std::max(lines, b.line + b.lines);
    }
    const cairo_rectangle_t extents{0, 0, width * kPointsPerUnit, lines * kLinePoints};
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, &extents);
    cairo_t* cr = cairo_create(recording);
    AddRectangles(cr, group_, 0);
    cairo_fill(cr);
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (!ok || cairo_surface_status(recording) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(recording);
      return nullptr;
    }
    return recordings_.emplace(key, recording).first->second;
  }

  PageGeometry geometry_;
  const PrintoutFont& font_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  double size_ = 12;
  std::array<bool, 256> blank_{};  // the codes that print as a blank
  std::array<std::vector<cairo_glyph_t>, 4> glyphs_;  // by Pitch
  std::vector<Block> blocks_;  // of the page, in line order
  std::vector<Block> group_;   // of the group being drawn
  std::map<std::string, cairo_surface_t*> recordings_;  // by group
  std::deque<std::string> remembered_;  // groups drawn anew, the oldest first
};

}  // namespace

std::unique_ptr<PageWriter> MakePdfWriter(PrintoutSink& sink, const PageGeometry& geometry,
                                          const PrintoutFont& font, const PrintoutSetup& setup) {
  return std::make_unique<PdfWriter>(sink, geometry, font, setup);
}

}  // namespace orbit
