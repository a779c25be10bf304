// A new user's report form, end to end on the DEMO installation: DESIGN
// option 3 over CUSTOMER, the layout drawn in LAYSUB, the items linked and
// sized in LAYFORM and stored; loaded again and saved under a new name
// (with the list of forms on "L"); then the single-file report from the
// main menu: the file, a query, a sort with a grouping entry (a new page
// per group), the form, printed on LPT1 and shown on the screen page by
// page.
#include <gtest/gtest.h>

#include <algorithm>

#include "definition/form_file.h"
#include "tests/unit/layout/laysub_rig.h"
#include "tests/unit/siblings/entry_session.h"

namespace orbit::testing {
namespace {

using Chain = std::vector<std::string>;
using layouttest::To;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      out.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

// A printed row of large symbols: OKIDATA block characters and blanks.
bool GlyphRow(const std::string& line) {
  return line.find('\xBF') != std::string::npos &&
         line.find_first_not_of(" \xBF") == std::string::npos;
}

TEST(FormWalkthrough, DesignedInDesignAndPrintedThroughTheSingleFileReport) {
  EntrySession s;
  // LAYSUB: a title for large symbols, the company, the page's city, a
  // band of NAME, CITY and CREDIT LIMIT, and a total line.
  const std::string layout = To(2, 3) + "[CITIES:]" + To(3, 3) + "[HARBOR LANE TRADING:]" +
                             To(4, 3) + "[CITY:____________________]" + To(6, 3) +
                             "[______________________________ ____________________ ________]" +
                             To(8, 47) + "[ALL:________]" + "<End>Y";
  // LAYFORM, item by item.
  const std::string items =
      "<Enter>L<Enter>"                     // CITIES in large symbols
      "<Enter>D<Enter>"                     // the company DOUBL
      "<Enter>CITY<Enter>H<Enter>H<Enter>"  // the page's city, HALF, a header
      "<Enter>NA<Enter><Enter>C<Enter>"     // the band: NAME by a name's start,
      "<Enter>6<Enter><Enter>C<Enter>"      // CITY by number,
      "<Enter>CREDIT<Enter><Enter>C<Enter>" // CREDIT LIMIT by name
      "<Enter>10<Enter>D<Enter>T<Enter>"    // the total of the limits, DOUBL
      "<End>Y<Enter>";                      // saved under its own name
  Outcome o = s.Follow("ORBIT1", "DEMO<Enter>13CUSTOMER<Enter>DRAFT<Enter>" + layout + items,
                       "DESIGN");
  ASSERT_TRUE(o.Chained("DESIGN"));
  EXPECT_EQ(s.chained, (Chain{"DESIGN", "LAYSUB", "LAYFORM", "DESIGN"}));
  // Stored; option 3 again loads it, the layout is accepted as it is, and
  // LAYFORM saves it as CITIES after "L" listed the forms.
  o = s.Follow("DESIGN", "x3CUSTOMER<Enter>DRAFT<Enter><End>Y<End>YL<Enter>CITIES<Enter>", "DESIGN");
  ASSERT_TRUE(o.Chained("DESIGN"));
  EXPECT_EQ(s.WaitsShowing("FORM C:DRAFT SAVED"), 1);
  FormFile stored;
  ASSERT_EQ(ReadFormFile(s.rt(), "C:DRAFT.FRM", stored), kFormFileOk);
  EXPECT_EQ(stored.base_screen, "C:CUSTOMER");
  ASSERT_EQ(stored.ItemCount(), 7);
  // CUSTOMER's entries: 3 NAME, 6 CITY, 10 CREDIT LIMIT.
  const struct { int linked, size, section; const char* link; } expected[] = {
      {0, kSizeLarge, kSectionNone, ""},          {0, kSizeDouble, kSectionNone, ""},
      {6, kSizeHalf, kSectionHeader, "CITY:"},    {3, kSizeNormal, kSectionColumn, "NAME:"},
      {6, kSizeNormal, kSectionColumn, "CITY:"},  {10, kSizeNormal, kSectionColumn, "CREDIT LIMIT:"},
      {10, kSizeDouble, kSectionTotal, "CREDIT LIMIT:"},
  };
  for (int i = 1; i <= 7; ++i) {
    const auto& e = expected[i - 1];
    EXPECT_EQ(stored.Attribute(i, kLinkedField), e.linked) << i;
    EXPECT_EQ(stored.Attribute(i, kSizeCode), e.size) << i;
    EXPECT_EQ(stored.Attribute(i, kSectionCode), e.section) << i;
    EXPECT_EQ(stored.LinkText(i), e.link) << i;
  }
  EXPECT_EQ(ProgramRig::At(s.FirstShowing("(FORM OF CUSTOMER)"), 6, 5, 29),
            "DRAFT    - (FORM OF CUSTOMER)");
  EXPECT_EQ(s.cb().ScreenFileName, "C:CITIES.FRM");
  EXPECT_EQ(s.cb().SaveAsNewFlag, 1);
  const std::string draft = s.env.ReadHost("C/DRAFT.FRM");

  // Back to the main menu; option 3, the single-file report: CUSTOMER, a
  // query, PANQRY's sort (CITY with a new page per group, then NAME), the
  // form CITIES printed on printer 1 (Enter keeps it) and viewed.
  o = s.Follow("DESIGN", "xEDEMO<Enter>3CUSTOMER<Enter><Enter>#6=OAKFORD OR #6=LAURELFORD<Enter>"
                         "S6<Enter>B3<Enter>E"
                         "RCITIES<Enter>R<Enter>xV<PgDn>");
  EXPECT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(s.WaitsShowing("FORM C:CITIES SAVED"), 1);
  EXPECT_EQ(s.env.ReadHost("C/DRAFT.FRM"), draft);   // the old form stays
  EXPECT_EQ(s.env.ReadHost("C/CITIES.FRM"), draft);  // every attribute came back
  EXPECT_EQ(s.chained.back(), "PANQRY");
  EXPECT_EQ(s.WaitsShowing(22, 2, "53- 6 RECORDS SENT TO LPT1:"), 1);

  const std::string printed = s.env.ReadHost("PRINTER/LPT1.PRN");
  ASSERT_EQ(std::count(printed.begin(), printed.end(), '\f'), 2) << printed;
  const std::vector<std::string> pages = {printed.substr(0, printed.find('\f')),
                                          printed.substr(printed.find('\f') + 1, printed.rfind('\f') - printed.find('\f') - 1)};
  // Each page: the blank first row, the large title (seven glyph rows),
  // the company between the DOUBL codes, the page's city between the HALF
  // codes, the blank row above the band.
  for (const std::string& page : pages) {
    const std::vector<std::string> lines = Lines(page);
    ASSERT_GE(lines.size(), 11u) << page;
    EXPECT_EQ(lines[0], "");
    for (int r = 1; r <= 7; ++r) EXPECT_TRUE(GlyphRow(lines[r])) << r << ": " << lines[r];
    EXPECT_EQ(lines[8], "      \x1F" "HARBOR LANE TRADING\x1E");
    EXPECT_EQ(lines[10], "");
  }
  EXPECT_EQ(Lines(pages[0]).at(9), "      \x1D" "CITY\x1E   \x1D" "LAURELFORD          \x1E");
  EXPECT_EQ(Lines(pages[1]).at(9), "      \x1D" "CITY\x1E   \x1D" "OAKFORD             \x1E");
  const std::vector<std::string> lines1 = Lines(pages[0]), lines2 = Lines(pages[1]);
  const std::vector<std::string> first(lines1.begin() + 11, lines1.end());
  EXPECT_EQ(first, (std::vector<std::string>{
                       "      LANDRY & BARLOW                LAURELFORD           5000",
                       "      TOTAL LAURELFORD                                        5000",
                       ""}));
  const std::vector<std::string> second(lines2.begin() + 11, lines2.end());
  EXPECT_EQ(second, (std::vector<std::string>{
                        "      CALDWELL TRADING POST CO       OAKFORD              500",
                        "      FERNBROOK KITCHEN SHOP LTD     OAKFORD              1000",
                        "      JESSUP & NORCROSS              OAKFORD              7500",
                        "      RIVERRIDGE SUPPLY CO           OAKFORD              1000",
                        "      STONEDALE OUTFITTERS CO        OAKFORD              7500",
                        "      TOTAL OAKFORD                                          17500",
                        "",
                        "",
                        "                                                  \x1F" "ALL\x1E\x1F   22500\x1E"}));

  // On the screen: the same pages inside the frame, of 19 lines (the grand
  // total goes on to a third), LARGE in blocks, DOUBL spaced out.
  EXPECT_EQ(ProgramRig::At(s.FirstShowing("PAGE 1 OF 3"), 22, 2, 11), "PAGE 1 OF 3");
  const Screen& view = s.Last();
  EXPECT_EQ(ProgramRig::At(view, 22, 2, 11), "PAGE 2 OF 3");
  EXPECT_EQ(view.At(3, 9).ch, 219);
  EXPECT_EQ(ProgramRig::At(view, 10, 8, 13), "H A R B O R  ");
  EXPECT_EQ(ProgramRig::At(view, 11, 8, 12), "CITY OAKFORD");
  EXPECT_EQ(ProgramRig::At(view, 13, 8, 24), "CALDWELL TRADING POST CO");
  EXPECT_EQ(ProgramRig::At(view, 18, 8, 13), "TOTAL OAKFORD");
}

}  // namespace
}  // namespace orbit::testing
