/*
 * Runs a whole report through its two outlets, the printer and the screen viewer, inside a
 * ProgramRig that stands for the running program. The fixture fills one ReportRequest from the
 * shared form, source and city group. Printing is then judged by the bytes in the host file behind
 * the printer, viewing by the screens kept at each wait for a key. Both outlets take the
 * large-letter glyphs and the printer settings from the common block, so a test sets these before
 * it prints or views.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/screen_prims.h"
#include "common/symbol_file.h"
#include "platform/errors.h"
#include "report/report.h"
#include "tests/unit/program_rig.h"
#include "tests/unit/report/report_fixture.h"

namespace orbit {
namespace {

using testing::Outcome;
using testing::ProgramRig;

class ReportRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    request.form = reporttest::Form();
    request.source = reporttest::Source();
    request.groups = {reporttest::CityGroup(false)};
    // The cell size must agree with the 5 by 5 glyphs that reporttest::Symbols builds.
    cb().SymbolWidth = cb().SymbolHeight = 5;
  }
  CommonBlock& cb() { return rig.cb(); }
  // Puts the glyphs in the common block and sets SymbolsState to 1, which marks them as carried;
  // with 0 they are read from the symbol file.
  void CarryGlyphs(int block_char) {
    const LargeSymbols s = reporttest::Symbols(block_char);
    for (int i = 1; i <= kGlyphCount; ++i) cb().SymbolGlyphs(i) = s.glyph[static_cast<size_t>(i - 1)];
    cb().SymbolsState = 1;
  }
  ProgramRig rig;
  ReportRequest request;
  std::vector<std::string> records = reporttest::Records();
};

TEST_F(ReportRunTest, PrintsOnTheChosenPrinterWithItsCodes) {
  std::filesystem::create_directories(rig.env.dir.path() / "PRINTER");
  cb().PrinterType = "EPS";
  cb().LinesPerPage = 16;
  cb().PrinterId = 2;
  CarryGlyphs(223);
  ASSERT_EQ(PrintReport(rig.rt(), request, records), 0);
  // ReportTest compares its own layout with this same golden file, so PrintReport must give the
  // identical bytes for 16 lines a page. Binary mode keeps the line ends as printed.
  std::ifstream golden(std::filesystem::path(ORBIT_SOURCE_DIR) / "tests/unit/report/golden/customers_eps.prn",
                       std::ios::binary);
  const std::string want(std::istreambuf_iterator<char>(golden), {});
  EXPECT_EQ(rig.env.ReadHost("PRINTER/LPT2.PRN"), want);
  // Condensed (wide print): the same text in the type's condensed print.
  cb().PrinterId = 3;
  ASSERT_EQ(PrintReport(rig.rt(), request, records, true), 0);
  const PrinterCodes& codes = PrinterCodesOf("EPS");
  EXPECT_EQ(rig.env.ReadHost("PRINTER/LPT3.PRN"),
            std::string(codes.half_on) + want + std::string(codes.half_off));
  cb().PrinterId = 2;
  // With no target behind printer 2 the print must return an error code instead of 0.
  rig.env.printers.SetTarget(2, "none");
  EXPECT_EQ(PrintReport(rig.rt(), request, records), kDeviceUnavailable);
}

TEST_F(ReportRunTest, GlyphsComeFromTheSymbolFileWhenNotCarried) {
  cb().SymbolsState = 0;
  SymbolGlyphSet glyphs;
  glyphs.fill(std::string(25, '#'));
  ASSERT_EQ(WriteSymbolRecords(rig.rt(), glyphs), 0);
  EXPECT_EQ(InstallationSymbols(rig.rt()).Row(cb(), 'Q', 3), "#####");
  rig.env.files.Kill(SymbolFileName(cb()));
  // The file is gone, so a fresh load gives blank rows, still five wide.
  EXPECT_EQ(InstallationSymbols(rig.rt()).Row(cb(), 'Q', 3), "     ");
}

TEST_F(ReportRunTest, ViewShowsPagesOnTheScreen) {
  CarryGlyphs(191);
  cb().FrameMode = kFrameDrawn;
  // A screen is kept before each key is taken: waits[0] is the view as opened, waits[1] the result
  // of the first PgDn, and End leaves no further screen.
  Outcome o = rig.RunPart("<PgDn><PgUp><PgDn><Right><Left><End>",
                          [&] { ViewReport(rig.rt(), request, records); });
  EXPECT_EQ(o.kind, Outcome::kReturned);
  ASSERT_EQ(o.waits.size(), 6u);
  const Screen& first = o.waits[0];
  // Inside the frame: the page from row 2, column 2.
  EXPECT_EQ(first.At(1, 1).attr, 0x70);
  EXPECT_EQ(first.At(10, 1).attr, 0x70);
  EXPECT_EQ(first.At(10, 80).attr, 0x70);
  EXPECT_EQ(ProgramRig::At(first, 2, 2, 6), "  \xDB\xDB\xDB\xDB");  // LARGE in blocks
  EXPECT_EQ(ProgramRig::At(first, 7, 41, 12), "L I M I T S ");    // DOUBL spaced out
  EXPECT_EQ(first.At(7, 41).attr, 0x0F);
  EXPECT_EQ(first.At(8, 3).attr, 0x03);  // HALF
  EXPECT_EQ(ProgramRig::At(first, 10, 2, 12), " 100001  ADA");
  EXPECT_EQ(ProgramRig::At(first, 22, 2, 29), "PAGE 1 OF 2    (COLUMNS 1-78)");
  EXPECT_EQ(ProgramRig::At(first, 23, 2, 44), "PgDn - NEXT PAGE, PgUp - PREVIOUS, End - END");
  EXPECT_EQ(ProgramRig::At(o.waits[1], 22, 2, 27), "PAGE 2 OF 2 - END OF REPORT");
  EXPECT_EQ(ProgramRig::At(o.waits[2], 22, 2, 11), "PAGE 1 OF 2");
  // The lines fit one window: Right shows nothing further.
  EXPECT_EQ(ProgramRig::At(o.waits[4], 22, 2, 44), "PAGE 2 OF 2 - END OF REPORT   (COLUMNS 1-78)");
  // A line that reaches column 125: Right shows columns 79-156, Left back.
  request.form.items.push_back(reporttest::Item(1, 120, 0, "FAR", 0, kSizeNormal, kSectionHeader));
  Outcome wide = rig.RunPart("<Right><Right><Left><End>", [&] { ViewReport(rig.rt(), request, records); });
  ASSERT_EQ(wide.waits.size(), 4u);
  EXPECT_EQ(ProgramRig::At(wide.waits[0], 22, 17, 14), "(COLUMNS 1-78)");
  EXPECT_EQ(ProgramRig::At(wide.waits[1], 22, 17, 16), "(COLUMNS 79-156)");
  // A window holds 78 page columns, so column 120 is the 42nd of the second window and stands at
  // screen column 43 inside the frame.
  EXPECT_EQ(ProgramRig::At(wide.waits[1], 2, 120 - 78 + 1, 3), "FAR");
  EXPECT_NE(ProgramRig::Text(wide.waits[1]).find("Right/Left - MORE COLUMNS"), std::string::npos);
  // The second Right finds no further columns and leaves the window where it was.
  EXPECT_EQ(ProgramRig::At(wide.waits[2], 22, 17, 16), "(COLUMNS 79-156)");
  EXPECT_EQ(ProgramRig::At(wide.waits[3], 22, 17, 14), "(COLUMNS 1-78)");
  // PgDn on the last page ends the view.
  Outcome end = rig.RunPart("<PgDn><PgDn>", [&] { ViewReport(rig.rt(), request, records); });
  EXPECT_EQ(end.kind, Outcome::kReturned);
  EXPECT_EQ(end.waits.size(), 2u);
}

}  // namespace
}  // namespace orbit
