/*
 * Drives LAYFORM with scripted keys and checks the screens it shows, the item attributes it leaves
 * in the common block and the program it chains to. SetUp fills the block with a six-item form and
 * writes the base screen as a host file; a test may change either before it runs the program, once
 * or several times on the same block. The first tests walk through the link, size and section of
 * an item. Later ones finish the form with End, which fills in missing sections, checks their
 * order and leads to the save question and the name dialog, or leave it through the abort
 * question.
 */
#include "forms/layform.h"

#include <gtest/gtest.h>

#include <string>

#include "common/chain_codes.h"
#include "definition/form_file.h"
#include "tests/unit/program_rig.h"

namespace orbit {
namespace {

using testing::Outcome;
using testing::ProgramRig;

constexpr int kC = 7;  // DesignLeftColumn
// Screen row of the status line and of most questions; longer messages go on in the rows below it.
constexpr int kMsg = 22;

// Builds one base screen entry as two text lines: position, length, zeros and the quoted title,
// then the edit specification and two empty strings. The title is not escaped, so it must not
// contain a quotation mark.
std::string Entry(int row, int col, int len, const std::string& title, const std::string& spec = "") {
  return std::to_string(row) + "," + std::to_string(col) + "," + std::to_string(len) +
         ",0,0,0,0,0,0,0,0,0,0,0,0,0,\"" + title + "\"\r\n\"" + spec + "\",\"\",\"\"\r\n";
}

// Builds one 80-character record of fixed columns: base screen, form, access name and kind. Since
// resize also cuts, a value that is too long loses its end instead of shifting the columns behind
// it.
std::string AdmRecord(const std::string& first, const std::string& second, const std::string& access,
                      const std::string& kind) {
  auto pad = [](std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
  };
  return pad(pad(first, 10) + pad(second, 10) + pad(access, 4) + pad(kind, 2), 80);
}

// LAYFORM on a form of six items over the base screen C:CUST (entries:
// a text, NO, NAME, CITY, LIMIT).
class LayformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CommonBlock& c = cb();
    c.ChainCode = kChainDesign;
    c.DesignKind = kDesignForm;
    c.DesignPages = 3;
    c.DesignLeftColumn = kC;
    c.WindowRowOffset = 1;
    c.WindowColumnOffset = 1;
    c.BaseScreenFileName = "C:CUST.SCR";
    c.ScreenFileName = "C:LIST.FRM";
    // Any save test that expects the name dialog needs this to be nonzero; with 0 the form is
    // saved without asking.
    c.IndexPosition = 1;
    c.HelpFieldCount = -1;
    // With a data drive set, a new name takes its drive from here and no drive question appears.
    // The last drive bounds the letters that question accepts.
    c.DataDriveLetter = "C";
    c.LastDriveLetter = "C";
    c.AccessName = "DEMO";
    rig.env.WriteHost("C/CUST.SCR", Entry(1, 20, 0, "CUSTOMERS") + Entry(3, 2, 6, "NO:") +
                                        Entry(4, 2, 20, "NAME:") + Entry(5, 2, 10, "CITY:") +
                                        Entry(6, 2, 8, "LIMIT:", "+Q"));
    Put(1, 2, 30, 0, "CUSTOMER LIST:");
    Put(2, 4, 3, 20, "");
    Put(3, 4, 30, 10, "");
    Put(4, 4, 45, 8, "");
    Put(5, 5, 3, 0, "SKIP");
    Put(6, 7, 30, 10, "TOTAL:");
  }
  CommonBlock& cb() { return rig.cb(); }
  // Sets up item i with every attribute zero first, so size, section and link count as not set.
  // FieldTotal only grows here: putting item 7 makes the form seven items long, while putting an
  // existing item again leaves the total alone.
  void Put(int i, int row, int col, int len, const std::string& title) {
    CommonBlock& c = cb();
    for (int k = 1; k <= 17; ++k) c.FieldTable(i, k) = 0;
    c.FieldTable(i, kRow) = static_cast<int16_t>(row);
    c.FieldTable(i, kColumn) = static_cast<int16_t>(col);
    c.FieldTable(i, kDataLength) = static_cast<int16_t>(len);
    c.FieldTable(i, kTitleLength) = static_cast<int16_t>(title.size());
    c.FieldTitle(i) = title;
    c.FieldEditSpec(i).clear();
    c.FieldTotal = static_cast<int16_t>(std::max<int>(c.FieldTotal, i));
  }
  int Attr(int i, int column) { return cb().FieldTable(i, column); }
  // Starts LAYFORM afresh but keeps the common block, so a second Run in a test sees the links,
  // sizes and names left by the first. The outcome holds one screen for each wait for a key, the
  // last being what the user would see when the keys run out.
  Outcome Run(std::string_view keys) { return rig.Run("LAYFORM", keys); }
  static std::string At(const Screen& s, int row, int col, int len) {
    return ProgramRig::At(s, row, col, len);
  }
  ProgramRig rig;
};

TEST_F(LayformTest, FirstItemWithStatusLineListBoxAndMarker) {
  Outcome o = Run("");
  ASSERT_EQ(o.kind, Outcome::kKeysOut);
  const Screen& s = o.waits.back();
  // A text item: only FIELD NO and SIZE.
  EXPECT_EQ(At(s, kMsg, kC, 74), "FIELD NO: 1:         * SIZE (N/D/H/L):NORML" + std::string(31, ' '));
  EXPECT_EQ(s.At(kMsg, kC).attr, 0x2F);
  EXPECT_EQ(At(s, 2, 28, 2), " 1");  // the marker, two columns left of the title
  EXPECT_EQ(s.At(2, 29).attr, 0x09);
  EXPECT_EQ(At(s, 2, 30, 14), "CUSTOMER LIST:");
  // The list box: the data fields of entries 1 to 5.
  EXPECT_EQ(At(s, 11, 65, 15), "  #.   NAME    ");
  // Entry 1 is a text without data and is left out, so the list begins with number 2.
  EXPECT_EQ(At(s, 13, 65, 15), "  2. NO:       ");
  EXPECT_EQ(At(s, 14, 65, 15), "  3. NAME:     ");
  EXPECT_EQ(At(s, 16, 65, 15), "  5. LIMIT:    ");
  EXPECT_EQ(At(s, 17, 65, 15), std::string(15, ' '));
  EXPECT_EQ(At(s, 25, kC, 58), "USE PgUp/PgDn KEYS TO SCROLL; PRESS  F5 Key  TO CLEAR LIST");
  // The literal is split because a hex escape takes in all hex digits that follow; in one piece,
  // the 2 and 3 would become part of the escape.
  EXPECT_EQ(At(s, 22, 2, 3), "\x04" "23");  // window map, window 1 marked
  // Shown once, a size not set became NORML; a text item keeps section 0.
  EXPECT_EQ(Attr(1, kSizeCode), kSizeNormal);
  EXPECT_EQ(Attr(1, kSectionCode), kSectionNone);
}

TEST_F(LayformTest, DataItemStatusLineAndDefaults) {
  // Two digits jump to the item at once, without Enter. The Enter after them leaves FIELD NO for
  // the next sub-field, and the key strings of the other tests count on this.
  Outcome o = Run("02<Enter>");
  const Screen& s = o.waits.back();
  EXPECT_EQ(At(s, kMsg, kC, 74),
            "FIELD NO: 2:* NAME/#:?!________* SIZE:NORML* SECTION (HEAD/COL/TOT):HEADER");
  EXPECT_EQ(Attr(2, kSectionCode), kSectionHeader);
  EXPECT_EQ(At(s, 4, 1, 2), " 2");  // the title starts in the first columns
  EXPECT_EQ(At(s, 2, 28, 2), "  ");  // the first item's marker is gone
}

TEST_F(LayformTest, LinkByNumberByNameAndUnlink) {
  // Item 1 (text): FIELD NO, SIZE L. Item 2: "3" links NAME:, size
  // Enter, section C. Item 3: "CI" links CITY:. Item 4: "?!" unlinks.
  cb().FieldTable(4, kLinkedField) = 5;
  cb().FieldEditSpec(4) = "LIMIT:";
  Outcome o = Run("<Enter>L<Enter>"
                  "<Enter>3<Enter><Enter>C<Enter>"
                  "<Enter>CI<Enter><Enter>C<Enter>"
                  "<Enter>?!<Enter>");
  EXPECT_EQ(Attr(1, kSizeCode), kSizeLarge);
  EXPECT_EQ(Attr(2, kLinkedField), 3);
  EXPECT_EQ(cb().FieldEditSpec(2), "NAME:");
  EXPECT_EQ(Attr(2, kSectionCode), kSectionColumn);
  EXPECT_EQ(Attr(3, kLinkedField), 4);
  EXPECT_EQ(cb().FieldEditSpec(3), "CITY:");
  EXPECT_EQ(Attr(4, kLinkedField), 0);
  EXPECT_EQ(cb().FieldEditSpec(4), "");
  // Typing overwrites just the first two characters of LIMIT:, and ?! at the start is enough to
  // unlink whatever stands behind it.
  EXPECT_EQ(At(o.waits.back(), kMsg, kC + 21, 10), "?!MIT:____");  // as typed
  // Item 2 shown again shows its link text.
  Outcome again = Run("02<Enter>");
  EXPECT_EQ(At(again.waits.back(), kMsg, kC + 21, 10), "NAME:_____");
}

TEST_F(LayformTest, NumberThatIsNoDataFieldShowsTheItemAgain) {
  cb().FieldEditSpec(2) = "NAME:";
  cb().FieldTable(2, kLinkedField) = 3;
  // The earlier link must survive a refused number, so item 2 is linked before the run.
  Outcome o = Run("02<Enter>1<Enter>");  // entry 1 is a text: refused
  EXPECT_EQ(Attr(2, kLinkedField), 3);
  EXPECT_EQ(At(o.waits.back(), kMsg, kC, 12), "FIELD NO: 2:");
  EXPECT_EQ(At(o.waits.back(), kMsg, kC + 21, 10), "NAME:_____");
  Run("02<Enter>9<Enter>");  // no entry 9
  EXPECT_EQ(Attr(2, kLinkedField), 3);
  // A typed item number outside the form shows the same item again.
  Outcome far = Run("0299");
  EXPECT_EQ(At(far.waits.back(), kMsg, kC, 12), "FIELD NO: 2:");
}

TEST_F(LayformTest, UnknownNameAsksWhetherItIsAFreeText) {
  // Y keeps the typed text in FieldEditSpec with link 0, which is how a free text differs from a
  // linked field.
  Outcome yes = Run("02<Enter>ZZ<Enter>Y");
  ASSERT_EQ(yes.kind, Outcome::kKeysOut);
  EXPECT_GE(rig.WaitsShowing(kMsg + 1, kC, "81-ZZ IS NOT A DATA FIELD, IS IT OK ? (Y/N)"), 1);
  EXPECT_EQ(cb().FieldEditSpec(2), "ZZ");
  EXPECT_EQ(Attr(2, kLinkedField), 0);
  // Any other key refuses: the item is shown again with its values.
  Outcome no = Run("02<Enter>QQ<Enter>N");
  EXPECT_EQ(cb().FieldEditSpec(2), "ZZ");
  EXPECT_EQ(At(no.waits.back(), kMsg, kC, 12), "FIELD NO: 2:");
  EXPECT_EQ(At(no.waits.back(), kMsg, kC + 21, 10), "ZZ________");
}

TEST_F(LayformTest, ColumnItemsPrintNormalInsteadOfDoubleOrLarge) {
  // Item 2: DOUBL, then COLUMN: NORML. Item 3: COLUMN first, then LARGE.
  Run("02<Enter><Enter>D<Enter>C<Enter>");
  EXPECT_EQ(Attr(2, kSizeCode), kSizeNormal);
  EXPECT_EQ(Attr(2, kSectionCode), kSectionColumn);
  Run("03<Enter><Enter><Enter>C<Enter>");
  Run("03<Enter><Enter>L<Enter>");
  EXPECT_EQ(Attr(3, kSizeCode), kSizeNormal);
  // A HEADER item keeps DOUBL.
  Run("04<Enter><Enter>D<Enter>H<Enter>");
  EXPECT_EQ(Attr(4, kSizeCode), kSizeDouble);
  EXPECT_EQ(Attr(4, kSectionCode), kSectionHeader);
}

TEST_F(LayformTest, OtherLettersAskAgainAndEndDiscardsTyping) {
  // An X asks again; End in the middle of typing a size discards the
  // typing and finishes the form (to the save question).
  Outcome e = Run("02<Enter><Enter>X<Enter>D<End>");
  EXPECT_EQ(rig.WaitsShowing(kMsg, kC + 38, "XORML"), 1);
  EXPECT_EQ(Attr(2, kSizeCode), kSizeNormal);
  EXPECT_EQ(At(e.waits.back(), kMsg, 2, 49), "DO YOU WANT TO SAVE/COPY THE UPDATED FORM ? (Y/N)");
}

TEST_F(LayformTest, BackOneSubFieldAndCyclingToTheFirstItem) {
  // Item 2, NAME/#: Left at the first position goes back to FIELD NO.
  Outcome o = Run("02<Enter><Left>06<Enter><Enter><Enter>T<Enter>");
  EXPECT_EQ(Attr(6, kSectionCode), kSectionTotal);
  // After item 6 comes item 1.
  EXPECT_EQ(At(o.waits.back(), kMsg, kC, 12), "FIELD NO: 1:");
  // A text item goes back from SIZE to FIELD NO.
  Outcome t = Run("<Enter><BS>05<Enter>");
  EXPECT_EQ(At(t.waits.back(), kMsg, kC, 12), "FIELD NO: 5:");
}

TEST_F(LayformTest, ListPagesWithPgDnAndPgUpAndF5ClearsIt) {
  std::string base;
  for (int n = 1; n <= 12; ++n) base += Entry(n, 2, 4, "F" + std::to_string(n) + ":");
  // Replaces the base screen written by SetUp, which works because LAYFORM reads the file when it
  // starts. All twelve entries have data, so list places and entry numbers agree.
  rig.env.WriteHost("C/CUST.SCR", base);
  Outcome o = Run("<PgDn>");
  EXPECT_EQ(At(o.waits.back(), 13, 65, 15), "  6. F6:       ");
  Outcome wrap = Run("<PgDn><PgDn><PgDn>");  // 6, 11, then past the end: 1
  EXPECT_EQ(At(wrap.waits.back(), 13, 65, 15), "  1. F1:       ");
  // The last page is filled rather than begun at 11: with five rows it starts at 12 - 5 + 1 = 8.
  Outcome up = Run("<PgUp>");  // from the first page to the last
  EXPECT_EQ(At(up.waits.back(), 13, 65, 15), "  8. F8:       ");
  Outcome clear = Run("<F5>");
  EXPECT_EQ(At(clear.waits.back(), 13, 65, 15), std::string(15, ' '));
}

TEST_F(LayformTest, WindowFollowsTheItem) {
  Put(7, 25, 100, 5, "FAR:");
  // Item 7 lies outside the first window, so the offsets move to 21 and 81. Screen places follow
  // as 25 - 21 + 1 = 5 and 100 - 81 + 1 = 20.
  Outcome o = Run("07<Enter>");
  const Screen& s = o.waits.back();
  EXPECT_EQ(cb().WindowRowOffset, 21);
  EXPECT_EQ(cb().WindowColumnOffset, 81);
  EXPECT_EQ(At(s, 5, 20, 9), "FAR:_____");  // design (25, 100) at screen (5, 20)
  EXPECT_EQ(At(s, 5, 18, 2), " 7");
  EXPECT_EQ(s.At(23, 4).ch, 4);  // window 6
  // An item on row 21, the first row of the second window row.
  Put(7, 21, 3, 5, "LOW:");
  Run("07<Enter>");
  EXPECT_EQ(cb().WindowRowOffset, 21);
  EXPECT_EQ(cb().WindowColumnOffset, 1);
}

TEST_F(LayformTest, FinishingMakesTheBandAndDefaultSections) {
  // Items 2 and 3 COLUMN; the SKIP line below joins the band; item 4 on
  // the band row without a section becomes COLUMN; the TOTAL: item below
  // the band TOTAL.
  cb().FieldTable(2, kSectionCode) = kSectionColumn;
  cb().FieldTable(3, kSectionCode) = kSectionColumn;
  // End at the first item leaves items 2 to 6 unshown, so their sections can come only from the
  // finishing step and not from the HEADER default of a shown item.
  Outcome o = Run("<End>");
  EXPECT_EQ(Attr(5, kSectionCode), kSectionColumn);
  EXPECT_EQ(Attr(4, kSectionCode), kSectionColumn);
  EXPECT_EQ(Attr(6, kSectionCode), kSectionTotal);
  EXPECT_EQ(Attr(1, kSectionCode), kSectionNone);
  EXPECT_EQ(At(o.waits.back(), kMsg, 2, 49), "DO YOU WANT TO SAVE/COPY THE UPDATED FORM ? (Y/N)");
}

TEST_F(LayformTest, WithoutColumnsUnshownItemsFollowTheLowestHeader) {
  // Item 3 on row 4 is the lowest header and so the dividing line: an unset item on that row or
  // above becomes HEADER, one below it TOTAL.
  cb().FieldTable(3, kSectionCode) = kSectionHeader;
  Run("02<Enter><End>");  // item 2 shown: HEADER; 4 and 6 never shown
  EXPECT_EQ(Attr(2, kSectionCode), kSectionHeader);
  EXPECT_EQ(Attr(4, kSectionCode), kSectionHeader);  // row 4, not below 4
  EXPECT_EQ(Attr(6, kSectionCode), kSectionTotal);   // row 7
}

TEST_F(LayformTest, SectionErrorsSendTheFormBackToTheLayout) {
  // Item 2 COLUMN on row 4; item 3 on the band as HEADER: 82 and 83.
  cb().FieldTable(2, kSectionCode) = kSectionColumn;
  cb().FieldTable(3, kSectionCode) = kSectionHeader;
  // Item 3 breaks two rules at once, being on the band without being COLUMN and not being above
  // it. Each x answers one message, and the second appears because checking goes on after the
  // first.
  Outcome o = Run("<End>xx");
  ASSERT_TRUE(o.Chained("LAYSUB"));
  EXPECT_EQ(rig.WaitsShowing(kMsg, kC, "82-FIELD ( 3 )- IS NOT A COLUMN FIELD"), 1);
  EXPECT_EQ(rig.WaitsShowing(kMsg + 1, kC + 3, ", PRESS ANY KEY TO PROCEED"), 1);
  EXPECT_EQ(rig.WaitsShowing(kMsg, kC, "83-FIELD ( 3 )-"), 1);
  EXPECT_EQ(rig.WaitsShowing(kMsg + 1, kC, " MUST BE LOCATED ABOVE 'COLUMN' FIELDS"), 1);
  EXPECT_EQ(rig.WaitsShowing(kMsg + 2, kC + 3, ", PRESS ANY KEY"), 1);
}

TEST_F(LayformTest, TotalAboveTheBandAndHeaderBelowTotals) {
  cb().FieldTable(2, kSectionCode) = kSectionColumn;
  // SUM: sits on row 3, one above the band on row 4, and its section is set by hand because the
  // finishing step leaves a set section as it is.
  Put(7, 3, 3, 4, "SUM:");
  cb().FieldTable(7, kSectionCode) = kSectionTotal;
  Outcome o = Run("<End>x");
  ASSERT_TRUE(o.Chained("LAYSUB"));
  EXPECT_EQ(rig.WaitsShowing(kMsg, kC, "84-FIELD ( 7 )-SUM:"), 1);
  EXPECT_EQ(rig.WaitsShowing(kMsg + 1, kC, " MUST BE LOCATED BELOW 'COLUMN' FIELDS"), 1);
}

TEST_F(LayformTest, HeaderBelowATotal) {
  Put(7, 4, 3, 4, "SUM:");
  cb().FieldTable(7, kSectionCode) = kSectionTotal;
  cb().FieldTable(2, kSectionCode) = kSectionHeader;
  cb().FieldTable(2, kRow) = 5;
  // Every data item gets a section, none of them COLUMN, so no band exists and the header and
  // total rows are compared directly. Item 6 moves up to row 1, which leaves item 2 on row 5 as
  // the one header below the total on row 4.
  for (int i : {3, 4, 6}) cb().FieldTable(i, kSectionCode) = kSectionHeader;
  cb().FieldTable(6, kRow) = 1;
  Outcome h = Run("<End>x");
  ASSERT_TRUE(h.Chained("LAYSUB"));
  EXPECT_EQ(rig.WaitsShowing(kMsg, kC, "85-HEADER FIELDS MUST BE LOCATED ABOVE 'TOTAL' FIELDS"), 1);
}

TEST_F(LayformTest, SaveQuestionOtherThanYesReturnsToTheLayout) {
  // The answer N chains to LAYSUB with an empty exit option, unlike a save, which goes to DESIGN
  // with option 2.
  Outcome n = Run("<End>N");
  EXPECT_TRUE(n.Chained("LAYSUB"));
  EXPECT_EQ(cb().DesignExitOption, "");
  Outcome f2 = Run("<End><F2>");
  EXPECT_TRUE(f2.Chained("LAYSUB"));
  // F1 does not leave the program: it returns to editing and starts again at item 1.
  Outcome f1 = Run("<End><F1>");  // back to the items, from item 1
  EXPECT_EQ(f1.kind, Outcome::kKeysOut);
  EXPECT_EQ(At(f1.waits.back(), kMsg, kC, 12), "FIELD NO: 1:");
}

TEST_F(LayformTest, SavingUnderItsOwnNameOrANewOne) {
  Outcome keep = Run("<End>Y<Enter>");
  ASSERT_TRUE(keep.Chained("DESIGN"));
  EXPECT_EQ(cb().DesignExitOption, "2");
  EXPECT_EQ(cb().ScreenFileName, "C:LIST.FRM");
  EXPECT_EQ(cb().SaveAsNewFlag, 0);
  const Screen& s = rig.FirstShowing("ENTER FORM NAME =>");
  EXPECT_EQ(At(s, kMsg, 10, 26), "ENTER FORM NAME =>________");
  EXPECT_EQ(At(s, kMsg, 44, 30), "( L - LIST OF EXISTING NAMES )");
  EXPECT_EQ(At(s, kMsg - 1, 9, 50), " SAVE/CREATE A FORM (TO SAVE, JUST PRESS \x11\xC4\xD9 Key) ");

  // The typed name is put in upper case before it is compared, so list is the form's own name and
  // no new form is made.
  Outcome same = Run("<End>Ylist<Enter>");
  ASSERT_TRUE(same.Chained("DESIGN"));
  EXPECT_EQ(cb().ScreenFileName, "C:LIST.FRM");
  EXPECT_EQ(cb().SaveAsNewFlag, 0);

  // The name filter drops the point; the new name makes a new form.
  Outcome other = Run("<End>Ynew.2<Enter>");
  ASSERT_TRUE(other.Chained("DESIGN"));
  // A new name replaces all four file names together, each with the data drive in front and its
  // own extension.
  EXPECT_EQ(cb().ScreenFileName, "C:NEW2.FRM");
  EXPECT_EQ(cb().DataFileName, "C:NEW2.DAT");
  EXPECT_EQ(cb().IndexFileName, "C:NEW2.IND");
  EXPECT_EQ(cb().ControlFileName, "C:NEW2.CTL");
  EXPECT_EQ(cb().SaveAsNewFlag, 1);
}

TEST_F(LayformTest, NameWithABlankIsAskedAgain) {
  // The blank is refused rather than dropped as the point is, and the current file name stays as
  // it was.
  Outcome o = Run("<End>YA B<Enter>");
  EXPECT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(At(o.waits.back(), kMsg, 10, 18), "ENTER FORM NAME =>");
  EXPECT_EQ(cb().ScreenFileName, "C:LIST.FRM");
}

TEST_F(LayformTest, ANewNameHoldingAFormOfAnotherScreenIsAskedAgain) {
  FormFile other;
  // The form stores its base screen without an extension, and is compared with C:CUST.SCR in that
  // shape.
  other.base_screen = "C:ORDERS";
  rig.env.WriteHost("C/ELSE.FRM", FormFileText(other));
  FormFile same;
  same.base_screen = "C:CUST";
  rig.env.WriteHost("C/OLD.FRM", FormFileText(same));
  // The x answers message 88, after which the dialog takes a second name in the same run.
  Outcome o = Run("<End>YELSE<Enter>xOLD<Enter>");
  EXPECT_EQ(rig.WaitsShowing("88-C:ELSE.FRM IS A FORM OF C:ORDERS, NOT OF C:CUST"), 1);
  // A form of the same screen may be written over.
  ASSERT_TRUE(o.Chained("DESIGN"));
  EXPECT_EQ(cb().ScreenFileName, "C:OLD.FRM");
  EXPECT_EQ(cb().DataFileName, "C:OLD.DAT");
  // The flag says that the name differs from the form being edited, so it is 1 even though OLD.FRM
  // already exists.
  EXPECT_EQ(cb().SaveAsNewFlag, 1);
}

TEST_F(LayformTest, DriveIsAskedWithoutADataDrive) {
  cb().DataDriveLetter = " ";
  // Z is past the last drive C, so the question comes a second time; the b is then accepted and
  // put in upper case.
  Outcome d = Run("<End>YNEW<Enter>Zb");
  EXPECT_EQ(rig.WaitsShowing(kMsg, 44, "ENTER DRIVE (A-C) =>"), 2);
  ASSERT_TRUE(d.Chained("DESIGN"));
  EXPECT_EQ(cb().ScreenFileName, "B:NEW.FRM");
  EXPECT_EQ(cb().SaveAsNewFlag, 1);
}

TEST_F(LayformTest, ListOfExistingFormsOfTheApplication) {
  // Five records, of which two must stay out: SEL because of its kind TB and BYDATE because its
  // access name is not that of the application. The other three fill the list across, two to a
  // row, so LATE comes below LIST.
  rig.env.WriteHost("B/FORM.ADM", AdmRecord("C:CUST", "C:LIST", "DEMO", "") +
                                      AdmRecord("C:CUST", "C:SEL", "DEMO", "TB") +
                                      AdmRecord("C:ORDERS", "C:BYDATE", "BETA", "") +
                                      AdmRecord("C:ORDERS", "C:OPEN", "DEMO", "") +
                                      AdmRecord("C:CUST", "C:LATE", "DEMO", ""));
  cb().ApplicationAccessName = "DEMO";
  Outcome o = Run("<End>YL<Enter>");
  const Screen& s = o.waits.back();
  EXPECT_EQ(At(s, 3, 26, 24), " LIST OF EXISTING NAMES ");
  EXPECT_EQ(At(s, 6, 5, 28), "LIST     - (FORM OF CUST)   ");
  EXPECT_EQ(At(s, 6, 45, 28), "OPEN     - (FORM OF ORDERS) ");
  EXPECT_EQ(At(s, 7, 5, 25), "LATE     - (FORM OF CUST)");
  EXPECT_EQ(ProgramRig::Text(s).find("SEL "), std::string::npos);
  EXPECT_EQ(ProgramRig::Text(s).find("BYDATE"), std::string::npos);
  EXPECT_EQ(At(s, kMsg, 10, 18), "ENTER FORM NAME =>");  // the dialog again
}

TEST_F(LayformTest, ZeroIndexPositionSavesWithoutAName) {
  cb().IndexPosition = 0;
  Outcome o = Run("<End>Y");
  ASSERT_TRUE(o.Chained("DESIGN"));
  EXPECT_EQ(cb().DesignExitOption, "2");
  EXPECT_EQ(rig.WaitsShowing("ENTER FORM NAME"), 0);
}

TEST_F(LayformTest, AbortQuestion) {
  // Refusing the abort goes back to item 1 and keeps the program running, while Y chains to DESIGN
  // with option E.
  Outcome no = Run("<F3>N");
  EXPECT_EQ(no.kind, Outcome::kKeysOut);
  EXPECT_EQ(rig.WaitsShowing(kMsg, 2, "DO YOU WANT TO ABORT CURRENT FORM DESIGN ? (Y/N)"), 1);
  EXPECT_EQ(At(no.waits.back(), kMsg, kC, 12), "FIELD NO: 1:");
  Outcome yes = Run("<F3>Y");
  ASSERT_TRUE(yes.Chained("DESIGN"));
  EXPECT_EQ(cb().DesignExitOption, "E");
}

TEST_F(LayformTest, RestartPathAsksTheAbortQuestionAtOnce) {
  cb().ChainCode = -1;
  Outcome o = Run("Y");
  ASSERT_TRUE(o.Chained("DESIGN"));
  EXPECT_EQ(cb().DesignExitOption, "E");
  // A single wait proves that no item was shown before the question.
  ASSERT_EQ(o.waits.size(), 1u);
  EXPECT_EQ(At(o.waits[0], kMsg, 2, 48), "DO YOU WANT TO ABORT CURRENT FORM DESIGN ? (Y/N)");
}

TEST_F(LayformTest, MissingBaseScreenGoesToTheSaveQuestion) {
  cb().BaseScreenFileName = "C:NONE.SCR";
  // A base screen that cannot be found gets the same message as an empty one. The x dismisses it,
  // and the items are skipped because there is nothing to link them to.
  Outcome o = Run("x");
  EXPECT_EQ(At(o.waits[0], kMsg, kC, 52), "C:NONE.SCR IS EMPTY, PRESS ANY KEY TO PROCEED" + std::string(7, ' '));
  EXPECT_EQ(At(o.waits.back(), kMsg, 2, 49), "DO YOU WANT TO SAVE/COPY THE UPDATED FORM ? (Y/N)");
}

TEST_F(LayformTest, FormWithoutItemsGoesToTheSaveQuestion) {
  // Set after SetUp has put six items, this makes the form empty, and the save question is the
  // very first wait.
  cb().FieldTotal = 0;
  Outcome o = Run("");
  ASSERT_EQ(o.waits.size(), 1u);
  EXPECT_EQ(At(o.waits[0], kMsg, 2, 49), "DO YOU WANT TO SAVE/COPY THE UPDATED FORM ? (Y/N)");
}

TEST_F(LayformTest, UserNotesShowTheItemAgain) {
  // The End closes the notes and not the form; otherwise the last screen would be the save
  // question.
  Outcome o = Run("02<Enter><A-F4><End>");
  EXPECT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(At(o.waits.back(), kMsg, kC, 12), "FIELD NO: 2:");
}

}  // namespace
}  // namespace orbit
