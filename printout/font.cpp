/*
 * Finds one usable monospace font for the process and measures it for printing. A fixed path is
 * tried first, fontconfig only when that fails; Match fills in file, face index and family, and
 * Load turns them into a cairo face, glyph numbers for the code page 437 bytes and an advance. The
 * result is kept in a static filled once, so later calls return the same font or the same failure.
 */
#include "printout/font.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <mutex>

#include "platform/cp437.h"

namespace orbit {

namespace {

constexpr const char* kDebianPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// The font fontconfig matches for `name` when it is a monospace one.
bool Match(const char* name, PrintoutFont* font) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
  if (!pattern) return false;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // FcFontMatch gives the nearest font even when the name is not installed, so the checks below
  // refuse one that is not monospace or whose file is missing.
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  int spacing = 0, index = 0;
  std::error_code ec;
  const bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                  FcPatternGetInteger(match, FC_SPACING, 0, &spacing) == FcResultMatch &&
                  spacing == FC_MONO &&
                  std::filesystem::is_regular_file(reinterpret_cast<const char*>(file), ec);
  if (ok) {
    // The strings belong to the pattern, so they are copied before it is destroyed.
    font->file = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) font->index = index;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
      font->family = reinterpret_cast<const char*>(family);
  }
  FcPatternDestroy(match);
  return ok;
}

// The cairo face of the font file, its glyphs and its advance; false when
// cairo cannot use it. The face is loaded by FreeType and kept for the
// process, as cairo needs it as long as the face lives.
bool Load(PrintoutFont* font) {
  static FT_Library library = nullptr;
  FT_Face ft = nullptr;
  if ((!library && FT_Init_FreeType(&library) != 0) ||
      FT_New_Face(library, font->file.c_str(), font->index, &ft) != 0)
    return false;
  font->face = cairo_ft_font_face_create_for_ft_face(ft, 0);
  if (cairo_font_face_status(font->face) != CAIRO_STATUS_SUCCESS) return false;
  cairo_matrix_t unit, identity;
  // With both matrices at identity the em is one unit, so the extents below come out in ems.
  cairo_matrix_init_identity(&unit);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  // Metrics rounded to whole units would turn an advance of about 0.6 into 1 at this size.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(font->face, &unit, &identity, options);
  cairo_font_options_destroy(options);
  bool ok = cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS;
  for (int code = 0; ok && code < 256; ++code) {
    std::string utf8;
    AppendUtf8(utf8, Cp437ToUnicode(static_cast<uint8_t>(code)));
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    // A character that does not give exactly one glyph keeps glyph 0.
    if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         &glyphs, &count, nullptr, nullptr, nullptr) ==
            CAIRO_STATUS_SUCCESS &&
        count == 1)
      font->glyph[static_cast<size_t>(code)] = glyphs[0].index;
    cairo_glyph_free(glyphs);
  }
  if (ok) {
    cairo_glyph_t zero{font->glyph['0'], 0, 0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(scaled, &zero, 1, &extents);
    // The range keeps a zero or absurd advance out of the HTML writer, which divides by it to get
    // the font size.
    ok = extents.x_advance > 0.2 && extents.x_advance < 2;
    if (ok) font->advance = extents.x_advance;
  }
  cairo_scaled_font_destroy(scaled);
  return ok;
}

}  // namespace

const PrintoutFont* FindPrintoutFont(std::string* cause) {
  static std::once_flag once;
  static PrintoutFont font;
  static bool found = false;
  std::call_once(once, [] {
    // The path the set-up guarantees first: fontconfig's look-up takes time
    // and keeps memory for the rest of the process.
    std::error_code ec;
    if (std::filesystem::is_regular_file(kDebianPath, ec)) {
      font.file = kDebianPath;
      font.family = "DejaVu Sans Mono";
      found = Load(&font);
    }
    if (!found && FcInit()) {
      // Drops the path, face and glyphs a failed first attempt may have left, so that they do not
      // mix with the next font.
      font = {};
      found = (Match("DejaVu Sans Mono:style=Book", &font) || Match("monospace", &font)) && Load(&font);
    }
  });
  if (!found && cause) *cause = "no monospace font can be used (install fonts-dejavu-core)";
  return found ? &font : nullptr;
}

}  // namespace orbit
