// PDF pages through cairo's PDF surface: each text run as glyphs placed at
// their cells (so that a column stays a column whatever the font's
// advance), the blocks of a page as one filled path (no seams between the
// rows of a large symbol).
#include <cairo-pdf.h>
#include <cairo.h>

#include <array>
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
        const double cell = CellPoints(run.pitch);
        const double x = run.x * kPointsPerUnit;
        if (run.block) {
          blocks_.push_back({x, top, cell * static_cast<double>(run.text.size())});
          continue;
        }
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
    for (const Block& b : blocks_) cairo_rectangle(cr_, b.x, b.top, b.width, kLinePoints);
    if (!blocks_.empty()) cairo_fill(cr_);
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
  struct Block {
    double x, top, width;
  };
  PageGeometry geometry_;
  const PrintoutFont& font_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  double size_ = 12;
  std::array<bool, 256> blank_{};  // the codes that print as a blank
  std::array<std::vector<cairo_glyph_t>, 4> glyphs_;  // by Pitch
  std::vector<Block> blocks_;
};

}  // namespace

std::unique_ptr<PageWriter> MakePdfWriter(PrintoutSink& sink, const PageGeometry& geometry,
                                          const PrintoutFont& font, const PrintoutSetup& setup) {
  return std::make_unique<PdfWriter>(sink, geometry, font, setup);
}

}  // namespace orbit
