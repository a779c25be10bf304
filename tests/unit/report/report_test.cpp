/*
 * Lays the fixture's records out in pages and checks the result in two ways: as exact printer
 * bytes against golden files, and as plain text lines searched for single facts. Records, form,
 * groups and options go through LayOutReport to pages, and PrinterText turns these into one
 * string. PlainPages splits that string again for the tests that look at lines. The record list is
 * a member that Lay reads, so a test that shortens, clears or replaces it must do so before laying
 * out.
 */
#include "report/report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/unit/report/report_fixture.h"

namespace {

namespace o = orbit;
namespace rt = orbit::reporttest;

// Compares with tests/unit/report/golden/NAME; ORBIT_UPDATE_GOLDEN=1
// writes it instead.
void ExpectGolden(const std::string& name, const std::string& text) {
  o::testing::ExpectGolden("tests/unit/report/golden/" + name, text);
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override { o::testing::SetStartupDefaults(cb); }
  // The defaults give the plain city report, so a test names just what it changes. Records are
  // laid out in the order they stand; the caller sorts them if groups are to hold together.
  std::vector<o::ReportPage> Lay(const o::ReportOptions& options,
                                 const std::vector<o::ReportGroup>& groups = {rt::CityGroup(false)},
                                 const o::FormFile& form = rt::Form()) {
    return o::LayOutReport(form, rt::Source(), records, groups, options, 5);
  }
  std::string Print(const std::string& type, const o::ReportOptions& options,
                    const std::vector<o::ReportGroup>& groups = {rt::CityGroup(false)}) {
    const o::PrinterCodes& codes = o::PrinterCodesOf(type);
    // The large letters are drawn with the block character of the chosen printer type, so the
    // glyphs must be built after the codes are looked up.
    return o::PrinterText(cb, Lay(options, groups), codes, rt::Symbols(codes.block_char));
  }
  o::CommonBlock cb;
  std::vector<std::string> records = rt::Records();
};

TEST_F(ReportTest, GoldenOnBothPrinterTypes) {
  o::ReportOptions options;
  options.lines_per_page = 16;
  ExpectGolden("customers_oki.prn", Print("OKI", options));
  // ReportRunTest reads this golden file too, so new contents here must also suit what PrintReport
  // writes.
  ExpectGolden("customers_eps.prn", Print("EPSON", options));
}

// Reports of many pages: two levels of groups, totals only, a new page
// for each group with the headings once, a two-row band without a TOTAL
// item (grand totals, an UNDER line, a free text) on pages shorter than
// the header, and groups that break at almost every record.
TEST_F(ReportTest, GoldenReportsOfManyPages) {
  // A fixed seed gives the same 160 records in each run, which the golden files depend on. The
  // order matches the groups below, city first and then the first letter of the name.
  const std::vector<std::string> sorted = rt::ByCityAndName(rt::ManyRecords(160, 7));
  const o::ReportGroup initial{2, 1, 1, false};
  struct Case {
    const char* golden;
    const char* type;
    int lines;
    bool totals_only, every_page;
    std::vector<o::ReportGroup> groups;
    bool two_row_band = false;
    bool unsorted = false;
    size_t count = 160;
  } cases[] = {
      {"many_grouped_oki.prn", "OKI", 20, false, true, {rt::CityGroup(false), initial}},
      {"many_totals_eps.prn", "EPSON", 12, true, true, {rt::CityGroup(false), initial}},
      {"many_newpage_once_oki.prn", "OKI", 30, false, false, {rt::CityGroup(true)}},
      {"many_grand_two_rows_eps.prn", "EPSON", 7, false, true, {}, true, false, 40},
      {"many_unsorted_oki.prn", "OKI", 57, false, true, {rt::CityGroup(false)}, false, true},
  };
  o::FormFile two_rows = rt::Form();
  two_rows.items.pop_back();  // the TOTAL item
  // Item 11 is the SKIP line, still in place after the pop. UNDER goes to row 7 because the two
  // items added next make row 6 the second row of the band.
  two_rows.items[11] = rt::Item(7, 2, 0, "UNDER", 0, o::kSizeNormal, o::kSectionColumn);
  two_rows.items.push_back(rt::Item(6, 4, 8, "AT", 3, o::kSizeHalf, o::kSectionColumn, "CITY:"));
  two_rows.items.push_back(rt::Item(6, 36, 6, "", 4, o::kSizeNormal, o::kSectionColumn, "LIMIT:"));
  // It is linked to field 0, so it sums nothing and the grand total line is still due.
  two_rows.items.push_back(rt::Item(9, 2, 12, "BY:", 0, o::kSizeNormal, o::kSectionTotal, "THE OFFICE"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    // The list is filled anew for each case, since the resize below may have cut it for the case
    // before.
    records = c.unsorted ? rt::ManyRecords(160, 7) : sorted;
    records.resize(c.count);
    o::ReportOptions options;
    options.lines_per_page = c.lines;
    options.totals_only = c.totals_only;
    options.headings_every_page = c.every_page;
    const o::PrinterCodes& codes = o::PrinterCodesOf(c.type);
    const auto pages = Lay(options, c.groups, c.two_row_band ? two_rows : rt::Form());
    // Guards the purpose of the cases: a report that shrank to one or two pages would no longer
    // test page breaks.
    EXPECT_GT(pages.size(), 2u);
    ExpectGolden(c.golden, o::PrinterText(cb, pages, codes, rt::Symbols(codes.block_char)));
  }
}

}  // namespace

namespace {

// Pages as plain text lines (no printer codes).
std::vector<std::vector<std::string>> PlainPages(const o::CommonBlock& cb,
                                                 const std::vector<o::ReportPage>& pages) {
  const std::string text =
      o::PrinterText(cb, pages, o::PrinterCodesOf("NONE"), rt::Symbols('#'));
  // Starts with one open page, and each form feed opens another. The text "A\r\n\f" gives a page
  // with the line A and an empty one, which is dropped at the end. This relies on the text ending
  // in a form feed and on a line end before each form feed, as the line buffer is not cleared
  // there.
  std::vector<std::vector<std::string>> out(1);
  std::string line;
  for (char c : text) {
    if (c == '\f') {
      out.emplace_back();
    } else if (c == '\n') {
      out.back().push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  out.pop_back();  // after the last form feed
  return out;
}

bool Has(const std::vector<std::string>& page, const std::string& text) {
  for (const std::string& l : page)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

TEST_F(ReportTest, PagesNeverPassTheLineLimitAndKeepEveryRecord) {
  // The header alone takes eight lines (five for the LARGE title, then three), so the lower limits
  // also cover pages that cannot hold it.
  for (int lines = 2; lines <= 24; ++lines) {
    for (bool every : {true, false}) {
      o::ReportOptions options;
      options.lines_per_page = lines;
      options.headings_every_page = every;
      auto pages = PlainPages(cb, Lay(options));
      int seen = 0;
      for (const auto& page : pages) {
        EXPECT_LE(static_cast<int>(page.size()), lines) << lines;
        for (const std::string& l : page)
          if (l.rfind(" 10000", 0) == 0) ++seen;
      }
      // The six numbers 100001 to 100006 share the counted prefix, so a lost record gives less
      // than 6 and a repeated one more.
      EXPECT_EQ(seen, 6) << lines;
    }
  }
}

TEST_F(ReportTest, GroupWithFlagOneStartsNewPages) {
  o::ReportOptions options;
  auto pages = PlainPages(cb, Lay(options, {rt::CityGroup(true)}));
  // One page for each city: AVON, BATH and CORK.
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_TRUE(Has(pages[0], "TOTAL AVON"));
  EXPECT_FALSE(Has(pages[0], "100003"));
  EXPECT_TRUE(Has(pages[1], " 100003  CLARK"));
  EXPECT_TRUE(Has(pages[1], "FROM CLARK"));  // the header shows the page's first record
  EXPECT_TRUE(Has(pages[2], " TOTAL CORK                      -75.0"));
  EXPECT_TRUE(Has(pages[2], "ALL   5525.5"));
}

TEST_F(ReportTest, TotalsOnlyLeavesTheBandOut) {
  o::ReportOptions options;
  options.totals_only = true;
  auto pages = PlainPages(cb, Lay(options));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_FALSE(Has(pages[0], "100001"));
  EXPECT_TRUE(Has(pages[0], " TOTAL AVON                     1250.5"));
  // The limits of BATH are whole numbers (300 + 4000 + 50), yet the total shows one decimal like
  // that of AVON, 1000 + 250.5.
  EXPECT_TRUE(Has(pages[0], " TOTAL BATH                     4350.0"));
  EXPECT_TRUE(Has(pages[0], "ALL   5525.5"));
}

TEST_F(ReportTest, HeadingsOnTheFirstPageOnly) {
  o::ReportOptions options;
  options.lines_per_page = 16;
  options.headings_every_page = false;
  auto pages = PlainPages(cb, Lay(options));
  ASSERT_GE(pages.size(), 2u);
  EXPECT_TRUE(Has(pages[0], "NO      NAME"));
  EXPECT_FALSE(Has(pages[1], "NO      NAME"));
  // Without headings the second page begins directly with a record on its first line.
  EXPECT_EQ(pages[1][0].substr(0, 6), " 10000");
}

TEST_F(ReportTest, GrandTotalLineWhenNoTotalItemSums) {
  o::FormFile form = rt::Form();
  form.items.pop_back();  // the TOTAL item
  auto pages = PlainPages(cb, o::LayOutReport(form, rt::Source(), records, {}, {}, 5));
  ASSERT_EQ(pages.size(), 1u);
  // The sum covers the three cities: 1250.5 + 4350 - 75 = 5525.5.
  EXPECT_TRUE(Has(pages[0], " GRAND TOTAL                    5525.5"));
  EXPECT_FALSE(Has(pages[0], "TOTAL AVON"));
}

TEST_F(ReportTest, UnderLineAndFreeText) {
  o::FormFile form = rt::Form();
  form.items[11] = rt::Item(6, 2, 0, "UNDER", 0, o::kSizeNormal, o::kSectionColumn);
  form.items.push_back(rt::Item(9, 2, 12, "BY:", 0, o::kSizeNormal, o::kSectionTotal, "THE OFFICE"));
  records.resize(1);
  auto pages = PlainPages(cb, o::LayOutReport(form, rt::Source(), records, {}, {}, 5));
  ASSERT_EQ(pages.size(), 1u);
  // The band's areas run from column 2 to column 38 (33 + 6 - 1), and the dashes start under the
  // first of them.
  EXPECT_TRUE(Has(pages[0], " -------------------------------------"));
  EXPECT_TRUE(Has(pages[0], " BY THE OFFICE"));
}

TEST_F(ReportTest, AnItemFollowsItsFieldWhenTheBaseScreenChanged) {
  // The form was made when field 2 was NAME: and field 3 CITY:; since
  // then the two changed places in the base screen.
  o::ReportSource now = rt::Source();
  // The list counts from 0, so this is field 2. The start positions move with the titles because
  // the records themselves keep their layout.
  now.fields[1] = {17, 8, false, "CITY:"};
  now.fields[2] = {7, 10, false, "NAME:"};
  now.fields[0].title = "NO:";
  now.fields[3].title = "LIMIT:";
  records.resize(1);
  auto pages = PlainPages(cb, o::LayOutReport(rt::Form(), now, records, {}, {}, 5));
  ASSERT_EQ(pages.size(), 1u);
  // The item made for field 2 carries the title NAME: and now reads field 3, so the printed row is
  // as before the change.
  EXPECT_TRUE(Has(pages[0], " 100001  ADAMS       AVON       1000"));
  EXPECT_TRUE(Has(pages[0], " FROM ADAMS"));
  // The number stays when its field still has the title, when no field or
  // two fields have it, and for a free text.
  EXPECT_EQ(now.Relinked(3, "NAME:"), 3);
  EXPECT_EQ(now.Relinked(3, "CITY:"), 2);
  EXPECT_EQ(now.Relinked(3, "TOWN:"), 3);
  EXPECT_EQ(now.Relinked(0, "CITY:"), 0);
  EXPECT_EQ(now.Relinked(3, ""), 3);
  // Fields 1 and 2 now both have the title, so the choice is open and the number 3 stays.
  now.fields[0].title = "CITY:";
  EXPECT_EQ(now.Relinked(3, "CITY:"), 3);
}

TEST_F(ReportTest, EmptyReportHasHeaderAndZeroTotals) {
  records.clear();
  auto pages = PlainPages(cb, Lay({}));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(Has(pages[0], "NO      NAME"));
  // The sum is right-aligned in the item's eight columns, here without decimals.
  EXPECT_TRUE(Has(pages[0], "ALL        0"));
  EXPECT_FALSE(Has(pages[0], "TOTAL "));
}

TEST_F(ReportTest, GroupsFollowTheSortOrder) {
  cb.SortFieldList(1) = 3;
  // The minus sign must not hinder the match with the group on field 2.
  cb.SortFieldList(2) = -2;
  cb.SortFieldList(3) = 0;
  cb.GroupCount = 2;
  cb.GroupField(1) = 2;  // reversed by the sort's finishing: the name first
  cb.GroupFlag(1) = 0;
  cb.GroupStart(1) = 1;
  cb.GroupLength(1) = 1;
  cb.GroupField(2) = 3;
  cb.GroupFlag(2) = 1;
  cb.GroupStart(2) = 1;
  cb.GroupLength(2) = 8;
  auto groups = o::GroupsOfSort(cb);
  ASSERT_EQ(groups.size(), 2u);
  // The city is stored second but sorted first, so it comes out as the outer group and brings its
  // own flag and length along.
  EXPECT_EQ(groups[0].field, 3);
  EXPECT_TRUE(groups[0].new_page);
  EXPECT_EQ(groups[1].field, 2);
  EXPECT_EQ(groups[1].length, 1);
}

TEST_F(ReportTest, InnerGroupsCloseBeforeOuterOnes) {
  // City, then the first letter of the name: every record its own inner
  // group.
  auto pages = PlainPages(cb, Lay({}, {rt::CityGroup(false), o::ReportGroup{2, 1, 1, false}}));
  std::vector<std::string> totals;
  // Twelve characters hold the group's value and leave out the amount.
  for (const auto& page : pages)
    for (const std::string& l : page)
      if (l.rfind(" TOTAL", 0) == 0) totals.push_back(l.substr(0, 12));
  // From BAKER in AVON to CLARK in BATH both levels change: the letter B is closed first, then
  // AVON.
  const std::vector<std::string> want = {" TOTAL A    ", " TOTAL B    ", " TOTAL AVON ",
                                         " TOTAL C    ", " TOTAL D    ", " TOTAL E    ",
                                         " TOTAL BATH ", " TOTAL F    ", " TOTAL CORK "};
  EXPECT_EQ(totals, want);
}

TEST_F(ReportTest, LargeSymbolsOfCharacters) {
  const o::LargeSymbols s = rt::Symbols('#');
  EXPECT_EQ(s.Row(cb, 'A', 1), " ### ");
  EXPECT_EQ(s.Row(cb, 'a', 3), "#####");  // lower case takes the capital's glyph
  // The zero has the 36th glyph. A glyph holds its rows one after another, so the first five
  // characters are row 1.
  EXPECT_EQ(s.Row(cb, '0', 1), s.glyph[35].substr(0, 5));
  // A character without a glyph, like a row below the fifth, gives blanks of the full width, so
  // the letters beside it stay in line.
  EXPECT_EQ(s.Row(cb, '-', 1), "     ");
  EXPECT_EQ(s.Row(cb, 'A', 6), "     ");
}

}  // namespace
