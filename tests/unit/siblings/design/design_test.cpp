// DESIGN from its menu through LAYSUB to the stored files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "common/admin_files.h"
#include "common/chain_codes.h"
#include "common/prologue.h"
#include "definition/definition.h"
#include "platform/host_io.h"
#include "tools/file_tool.h"
#include "tools/screen_source.h"
#include "tests/unit/program_rig.h"

namespace orbit {
namespace {

using testing::Outcome;
using testing::ProgramRig;

// Puts the common block in the state in which DESIGN starts from its menu, with access name ACME.
// Drive B gets no files here, so a test that needs an existing screen uses HeldScreen instead.
struct DesignRig : ProgramRig {
  DesignRig() {
    cb().ChainCode = kChainDesign;
    cb().AccessName = "ACME";
    // ADMIN's command rows of the keyword list.
    const struct { int row; const char* symbol; const char* name; } rows[] = {
        {28, "A", "ADD_ENTRY      "}, {33, "R", "REMOVE_ENTRY   "}, {36, "C", "CHANGE_ENTRY   "}};
    for (const auto& k : rows) {
      cb().KeywordTable(k.row, 1) = k.symbol;
      cb().KeywordTable(k.row, 2) = k.name;
      cb().KeywordTable(k.row, 3) = "Y";
    }
  }
  // The result code of the read is not passed on, so a test that wants to know whether a file is
  // there asks Exists.
  std::string Read(const std::string& name) {
    std::string text;
    rt().files.ReadWhole(name, text);
    return text;
  }
  // Searches the waits of the one run it is given, so a message shown by an earlier run can't
  // satisfy the check.
  bool SeenText(const Outcome& o, const std::string& text) const {
    for (const auto& s : o.waits)
      if (ProgramRig::Text(s).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST(Design, AScreenOnADriveThatIsNotReadyIsNoNewScreen) {
  // Drive A's folder is missing: the name is not taken for a new screen.
  DesignRig rig;
  rig.env.drives.SetFolder('A', rig.env.Host("missing"));
  Outcome o = rig.Run("DESIGN", "1CUST<Enter>A x");
  EXPECT_FALSE(o.Chained("LAYSUB"));
  EXPECT_EQ(rig.WaitsShowing(22, 2, "06-CANNOT READ A:CUST FROM DRIVE A: (DISK NOT READY)"), 1);
}

// The plain path for a new screen: DESIGN takes the name, LAYSUB the drawing, and a second DESIGN
// run asks for the field details and stores the result. The runs depend on each other through the
// common block.
TEST(Design, NewScreenGoesThroughLaysubAndIsSavedWithItsFamilyAndRegistration) {
  DesignRig rig;
  Outcome menu = rig.Run("DESIGN", "1CUST<Enter>B");
  ASSERT_TRUE(menu.Chained("LAYSUB"));
  EXPECT_EQ(ProgramRig::At(menu.waits.back(), 22, 10, 20), "ENTER SCREEN NAME =>");
  const CommonBlock& cb = rig.cb();
  EXPECT_EQ(cb.DesignKind, kDesignScreen);
  EXPECT_EQ(cb.ScreenFileName, "B:CUST.SCR");
  EXPECT_EQ(cb.DesignLeftColumn, cb.LeftMargin);
  EXPECT_EQ(cb.DataPresent, 0);
  EXPECT_EQ(cb.WindowRowOffset, 1);
  EXPECT_EQ(cb.WindowColumnOffset, 1);
  // The rig had set kChainDesign, so this value was put there by the DESIGN run itself for the
  // program it chains to.
  EXPECT_EQ(cb.ChainCode, kChainDataEntry);

  Outcome lay = rig.Run("LAYSUB", "[CUSTOMER NO:______]<End>Y");
  ASSERT_TRUE(lay.Chained("DESIGN"));
  // F2 at the first field-details prompt keeps the details as they are.
  Outcome back = rig.Run("DESIGN", "<F2>x");
  EXPECT_TRUE(rig.SeenText(back, "SCREEN B:CUST SAVED"));
  // The quotes are part of the search, so the title must stand in the file as a complete string.
  EXPECT_NE(rig.Read("B:CUST.SCR").find("\"CUSTOMER NO:\""), std::string::npos);
  // The data, index and control files are created with the screen, though it has no records yet.
  EXPECT_TRUE(rig.rt().files.Exists("B:CUST.DAT"));
  EXPECT_TRUE(rig.rt().files.Exists("B:CUST.IND"));
  EXPECT_TRUE(rig.rt().files.Exists("B:CUST.CTL"));
  const std::vector<AdminRecord> list = ReadAdminList(rig.rt(), ScreenAdmName(rig.cb()));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].first_name, "B:CUST    ");
  EXPECT_EQ(list[0].second_name, "B:CUST    ");
  EXPECT_EQ(list[0].access_name, "ACME");
  // The screen has a single field, and its title is registered as the key.
  EXPECT_EQ(list[0].key_field, "CUSTOMER NO:");
}

TEST(Design, AbandonedDesignWritesNothing) {
  DesignRig rig;
  ASSERT_TRUE(rig.Run("DESIGN", "1CUST<Enter>B").Chained("LAYSUB"));
  // Set by hand instead of running LAYSUB, so the test covers what DESIGN does with this exit
  // option and nothing else.
  rig.cb().DesignExitOption = kExitDesignAbandoned;
  Outcome back = rig.Run("DESIGN", "x");
  EXPECT_TRUE(rig.SeenText(back, "DESIGN ABANDONED"));
  EXPECT_FALSE(rig.rt().files.Exists("B:CUST.SCR"));
  EXPECT_FALSE(rig.rt().files.Exists("B:CUST.DAT"));
}

TEST(Design, EndAndF3GoBackToTheMainProgram) {
  // A new rig for each key, since the first run has already chained away and changed the common
  // block.
  for (const char* keys : {"E", "<F3>"}) {
    DesignRig rig;
    EXPECT_TRUE(rig.Run("DESIGN", keys).Chained("ORBIT1")) << keys;
  }
}


// A screen of four fields holding records, as built by the file tool;
// `zip_options` are ZIP's options in the screen source.
struct HeldScreen : DesignRig {
  static constexpr int kRecords = 30;
  explicit HeldScreen(const std::string& zip_options = "") {
    env.WriteHost("B/CUST.screen",
                  "screen CUST\naccess ACME\n"
                  "field 2 3 6 \"NO:\" type=N\nfield 3 3 10 \"NAME:\"\n"
                  "field 4 3 8 \"CITY:\" key\nfield 5 3 5 \"ZIP:\" " + zip_options + "\n");
    std::string csv = "NO,NAME,CITY,ZIP\n";
    for (int n = 1; n <= kRecords; ++n)
      csv += std::to_string(100000 + n) + ",NAME" + std::to_string(n) + ",CITY" +
             std::to_string(n % 7) + "," + std::to_string(20000 + n) + "\n";
    env.WriteHost("B/CUST.csv", csv);
    std::string error;
    EXPECT_EQ(BuildScreenFromSource(env.Host("B/CUST.screen"), env.Host("B/CUST.SCR"), &error), 0)
        << error;
    EXPECT_EQ(BuildFamilyFromCsv(env.Host("B/CUST.SCR"), env.Host("B/CUST.csv"), &error), 0) << error;
  }
  // CUST registered in SCREEN.ADM for the access name ACME.
  void Register() {
    AdminRecord rec;
    rec.first_name = rec.second_name = "B:CUST    ";
    rec.access_name = "ACME";
    rec.type_code = "SC";
    ASSERT_EQ(WriteAdminList(rt(), ScreenAdmName(cb()), {rec}), 0);
  }
  // Entry i as LAYSUB leaves it: where it stands and what it came from.
  void Put(int i, int row, int len, const std::string& title, int origin) {
    ScreenFileEntry e;
    e.number[0] = static_cast<int16_t>(row);
    e.number[1] = 3;
    e.number[2] = static_cast<int16_t>(len);
    e.text[0] = title;
    PutEntryInTables(cb(), i, e);
    cb().FieldOrigin(i) = static_cast<int16_t>(origin);
    cb().SequenceOrigin(i) = static_cast<int16_t>(origin);
  }
};

TEST(Design, AChangedScreenHoldingRecordsCarriesEveryRecordOver) {
  HeldScreen rig;
  // The records are told, and the record length may change.
  Outcome menu = rig.Run("DESIGN", "1CUST<Enter>BN");
  ASSERT_TRUE(menu.Chained("LAYSUB"));
  // The question comes up because CUST holds records; the N at the end of the key string answers
  // it, which leaves KeepRecordLength at 0 below.
  EXPECT_TRUE(rig.SeenText(menu, "RECORDS EXIST - KEEP THE RECORD LENGTH ? (Y/N)"));
  EXPECT_EQ(rig.cb().DesignKind, kDesignScreenKept);
  EXPECT_EQ(rig.cb().DataPresent, 1);
  EXPECT_EQ(rig.cb().KeepRecordLength, 0);
  ASSERT_EQ(rig.cb().FieldTotal, 4);
  // LAYSUB hands back: NAME first and longer, NO, ZIP, a new PHONE; CITY
  // deleted.
  rig.Put(1, 2, 12, "NAME:", 2);
  // NO was field 1 and is now second. Old field 3, CITY, is not named as an origin by any entry,
  // and that is what makes it deleted.
  rig.Put(2, 3, 6, "NO:", 1);
  rig.Put(3, 4, 5, "ZIP:", 4);
  // An origin above MaxFields can't be the number of an old field, so PHONE counts as new and
  // starts out blank in each record.
  rig.Put(4, 5, 8, "PHONE:", rig.cb().MaxFields + 5);
  // One field went and one came, so the total is unchanged; the tables alone show that the screen
  // differs.
  rig.cb().FieldTotal = 4;
  rig.cb().DesignExitOption = kExitScreenAccepted;
  Outcome back = rig.Run("DESIGN", "<F2>x");
  EXPECT_TRUE(rig.SeenText(back, "SCREEN B:CUST SAVED - 30 RECORDS CARRIED OVER"));
  // Every record, in its new layout.
  const std::string data = rig.env.ReadHost("B/CUST.DAT");
  // The new record is 31 long: NAME 12, NO 6, ZIP 5 and PHONE 8, against 29 before. The size must
  // fit exactly before the file is cut into records below.
  ASSERT_EQ(data.size(), static_cast<size_t>(HeldScreen::kRecords * 31));
  std::vector<std::string> seen;
  for (int n = 0; n < HeldScreen::kRecords; ++n) seen.push_back(data.substr(static_cast<size_t>(n) * 31, 31));
  // Both lists are sorted before they are compared, so the test asks that each record be there
  // once and doesn't depend on their order in the file.
  std::sort(seen.begin(), seen.end());
  std::vector<std::string> expected;
  for (int n = 1; n <= HeldScreen::kRecords; ++n) {
    std::string name = "NAME" + std::to_string(n);
    name.resize(12, ' ');
    // NAME is filled up to its new length and CITY is gone. For n = 1 this is NAME1 with seven
    // blanks, 100001, 20001 and eight blanks for PHONE.
    expected.push_back(name + std::to_string(100000 + n) + std::to_string(20000 + n) + std::string(8, ' '));
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(seen, expected);
  // The index and control file agree with the new data file.
  std::vector<std::string> faults;
  std::string error;
  EXPECT_EQ(CheckFamilyFiles(rig.env.Host("B/CUST.SCR"), &faults, &error), 0) << error;
  // Reports each fault as a failure of its own, so the log shows what disagrees and not just that
  // something does.
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

TEST(Design, ACarryOverThatCannotBeWrittenLeavesTheOldFilesWhole) {
  // A write of the new files fails (the data file, then the next one):
  // the family and the screen file stay as they were.
  for (long nth : {1L, 2L}) {
    SCOPED_TRACE(nth);
    HeldScreen rig;
    ASSERT_TRUE(rig.Run("DESIGN", "1CUST<Enter>BN").Chained("LAYSUB"));
    // The four files are read after LAYSUB and before the save, so they show the state that must
    // survive.
    const std::string scr = rig.env.ReadHost("B/CUST.SCR"), dat = rig.env.ReadHost("B/CUST.DAT");
    const std::string ind = rig.env.ReadHost("B/CUST.IND"), ctl = rig.env.ReadHost("B/CUST.CTL");
    // Leaves a single, longer field, so the records can't stay as they are and the save has to
    // write a new data file.
    rig.Put(1, 2, 12, "NAME:", 2);
    rig.cb().FieldTotal = 1;
    rig.cb().DesignExitOption = kExitScreenAccepted;
    FaultyIo faulty(SystemIo());
    // With true the fault lasts: writes fail from the nth one on. With nth = 2 the first write
    // succeeds, so the save breaks off halfway.
    faulty.SetPlan({nth, FaultyIo::Fault::kWriteProtected, true, OpBit(IoOp::kWrite)});
    // The faulty layer goes in this late so that the setup runs write normally. It must come out
    // again before it is destroyed at the end of the pass, which happens before the rig goes.
    rig.env.files.SetIo(&faulty);
    Outcome back = rig.Run("DESIGN", "<F2>xx");
    rig.env.files.SetIo(nullptr);
    // Without this the test would also pass if the save had never tried to write.
    EXPECT_TRUE(faulty.struck());
    EXPECT_FALSE(rig.SeenText(back, "SAVED"));
    EXPECT_EQ(rig.env.ReadHost("B/CUST.SCR"), scr);
    EXPECT_EQ(rig.env.ReadHost("B/CUST.DAT"), dat);
    EXPECT_EQ(rig.env.ReadHost("B/CUST.IND"), ind);
    EXPECT_EQ(rig.env.ReadHost("B/CUST.CTL"), ctl);
  }
}

TEST(Design, ASaveThatCannotBeWrittenShowsItsMessageAndLeavesTheOldFilesWhole) {
  // A drive that is read-only (a write-protected diskette), or that fails
  // every write as not ready: a new screen, a changed screen and a derived
  // screen are not saved, a numbered message says why, and whatever was on
  // the drive stays as it was.
  enum class Drive { kReadOnly, kNotReady };
  enum class Design { kNew, kChanged, kDerived };
  for (Drive drive : {Drive::kReadOnly, Drive::kNotReady}) {
    // Six combinations, each with its own rig and files, so that a failed save can't influence the
    // next one.
    for (Design design : {Design::kNew, Design::kChanged, Design::kDerived}) {
      // The tens digit is the drive and the units digit the design: 12 is a derived screen on a
      // drive that is not ready.
      SCOPED_TRACE(static_cast<int>(drive) * 10 + static_cast<int>(design));
      HeldScreen rig;
      rig.Register();
      const std::string adm = rig.env.ReadHost("B/SCREEN.ADM");
      // The new screen needs just a name and a drive. CUST holds records, so its keys end with an
      // answer to the record length question, here Y. The derived screen names its base, the drive
      // and then itself.
      const std::string keys = design == Design::kNew       ? "1NEWONE<Enter>B"
                               : design == Design::kChanged ? "1CUST<Enter>BY"
                                                            : "2CUST<Enter>BBYCITY<Enter>";
      ASSERT_TRUE(rig.Run("DESIGN", keys).Chained("LAYSUB"));
      // The changed screen gains a text without an entry area, which fits the promise to keep the
      // record length.
      const std::string lay = design == Design::kNew       ? "[CODE:____]<End>Y"
                              : design == Design::kChanged ? "[NOTE:]<End>Y"
                                                           : "[CITY:________]<Up>[NO:______]<End>YY";
      Outcome l = rig.Run("LAYSUB", lay);
      ASSERT_TRUE(l.Chained("DESIGN")) << ProgramRig::Text(l.waits.back());
      // Maps file names to contents, so a file added, removed or altered by the failed save shows
      // up. Taken after LAYSUB, so what the earlier runs left on the drive is part of the starting
      // state.
      std::map<std::string, std::string> before;
      for (const auto& f : std::filesystem::directory_iterator(rig.env.Host("B")))
        before[f.path().filename().string()] = rig.env.ReadHost("B/" + f.path().filename().string());
      FaultyIo faulty(SystemIo());
      // The two cases fail at different levels: here the drive itself is marked read-only, in the
      // other branch the file layer fails each write from the first on.
      if (drive == Drive::kReadOnly) {
        rig.env.drives.SetReadOnly('B', true);
      } else {
        faulty.SetPlan({1, FaultyIo::Fault::kNotReady, true, OpBit(IoOp::kWrite)});
        rig.env.files.SetIo(&faulty);
      }
      Outcome back = rig.Run("DESIGN", "<F2>xxxx");
      // Both settings are undone whichever one was made, so that the files can be read back
      // normally.
      rig.env.files.SetIo(nullptr);
      rig.env.drives.SetReadOnly('B', false);
      EXPECT_FALSE(rig.SeenText(back, "SAVED"));
      // A numbered message at the message row.
      bool numbered = false;
      // A numbered message is two digits and a hyphen at the left margin, such as 05-. The cast is
      // needed because isdigit is undefined for negative char values.
      for (const Screen& w : back.waits) {
        const std::string row = ProgramRig::At(w, rig.cb().MessageRow, rig.cb().LeftMargin, 3);
        numbered = numbered || (row.size() == 3 && std::isdigit(static_cast<unsigned char>(row[0])) &&
                                std::isdigit(static_cast<unsigned char>(row[1])) && row[2] == '-');
      }
      EXPECT_TRUE(numbered);
      EXPECT_TRUE(rig.SeenText(back, "05-CANNOT STORE B:"));
      std::map<std::string, std::string> after;
      for (const auto& f : std::filesystem::directory_iterator(rig.env.Host("B")))
        after[f.path().filename().string()] = rig.env.ReadHost("B/" + f.path().filename().string());
      // Lock files are the sessions', not the screen's.
      for (auto* files : {&before, &after})
        for (auto it = files->begin(); it != files->end();)
          it = it->first.size() > 4 && it->first.substr(it->first.size() - 4) == ".LCK" ? files->erase(it) : std::next(it);
      // Compares names and contents together, with the lock files taken out of both maps first.
      EXPECT_EQ(after, before);
      EXPECT_EQ(rig.env.ReadHost("B/SCREEN.ADM"), adm);
    }
  }
}

TEST(Design, FieldDetailsRefuseBadAnswersAndF1AndF3) {
  DesignRig rig;
  ASSERT_TRUE(rig.Run("DESIGN", "1CUST<Enter>B").Chained("LAYSUB"));
  // Two fields are needed: the first takes the refused answers and F1, the second is where F3
  // gives up.
  ASSERT_TRUE(rig.Run("LAYSUB", "[NO:____]<Up>[NAME:______]<End>Y").Chained("DESIGN"));
  // NO: an edit type of no known letter (96, asked again), N; video B;
  // F1 starts the field again as it was. Then a rule whose item is not
  // four characters long (refused, asked again); Enter keeps the rule the
  // field had, none. NAME: F3 abandons the design.
  Outcome back = rig.Run("DESIGN",
                         "X<Enter>x" "N<Enter>" "B" "<F1>"
                         "<Enter>" "<Enter>" "<Enter>" "<Enter>" "AB/CD<Enter>x" "<Enter>"
                         "<F3>" "x");
  EXPECT_TRUE(rig.SeenText(back, "96-EDIT SPECS. OF FIELD 1  ARE INCORRECT/INCOMPATIBLE WITH FORMAT"));
  EXPECT_EQ(rig.cb().FieldEditSpec(1), "");  // F1 put the field back as it was
  EXPECT_EQ(rig.cb().FieldTable(1, kVideoAttribute), 0);
  EXPECT_EQ(rig.cb().FieldRule(1), "");      // the refused rule did not stay
  EXPECT_EQ(rig.WaitsShowing(23, 2, "RULE=>AB/CD"), 1);  // as typed; not offered again
  EXPECT_TRUE(rig.SeenText(back, "FIELD 2 NAME:"));
  // F3 at the second field drops the whole design, including the answers already accepted for the
  // first one.
  EXPECT_TRUE(rig.SeenText(back, "DESIGN ABANDONED"));
  EXPECT_FALSE(rig.rt().files.Exists("B:CUST.SCR"));
  EXPECT_FALSE(rig.rt().files.Exists("B:CUST.DAT"));
  EXPECT_TRUE(ReadAdminList(rig.rt(), ScreenAdmName(rig.cb())).empty());
}

TEST(Design, AScreenNotSavedIsStoredAgainOnY) {
  // The first write fails (a drive not ready); after the question the same
  // screen is stored, once with N it is not.
  for (bool again : {true, false}) {
    SCOPED_TRACE(again);
    DesignRig rig;
    ASSERT_TRUE(rig.Run("DESIGN", "1CUST<Enter>B").Chained("LAYSUB"));
    ASSERT_TRUE(rig.Run("LAYSUB", "[CUSTOMER NO:______]<End>Y").Chained("DESIGN"));
    FaultyIo faulty(SystemIo());
    faulty.SetPlan({1, FaultyIo::Fault::kNotReady, false, OpBit(IoOp::kWrite)});
    rig.env.files.SetIo(&faulty);
    Outcome back = rig.Run("DESIGN", std::string("<F2>x") + (again ? "Y" : "N") + "x");
    rig.env.files.SetIo(nullptr);
    EXPECT_TRUE(faulty.struck());
    EXPECT_TRUE(rig.SeenText(back, "05-CANNOT STORE B:CUST"));
    EXPECT_TRUE(rig.SeenText(back, "THE SCREEN COULD NOT BE STORED - TRY AGAIN ? (Y/N)"));
    EXPECT_EQ(rig.SeenText(back, "SCREEN B:CUST SAVED"), again);
    EXPECT_EQ(rig.rt().files.Exists("B:CUST.SCR"), again);
    EXPECT_EQ(rig.rt().files.Exists("B:CUST.DAT"), again);
    EXPECT_EQ(ReadAdminList(rig.rt(), ScreenAdmName(rig.cb())).size(), again ? 1u : 0u);
    if (again) { EXPECT_NE(rig.Read("B:CUST.SCR").find("\"CUSTOMER NO:\""), std::string::npos); }
  }
}

TEST(Design, ADerivedScreenNotStoredIsStoredAgainAsItWas) {
  HeldScreen rig;
  rig.Register();
  // BYCITY takes two of the four fields of CUST, with CITY first, so its own entries can be told
  // from those of the base.
  ASSERT_TRUE(rig.Run("DESIGN", "2CUST<Enter>BBYCITY<Enter>").Chained("LAYSUB"));
  ASSERT_TRUE(rig.Run("LAYSUB", "[CITY:________]<Up>[NO:______]<End>YY").Chained("DESIGN"));
  FaultyIo faulty(SystemIo());
  faulty.SetPlan({1, FaultyIo::Fault::kNotReady, false, OpBit(IoOp::kWrite)});
  rig.env.files.SetIo(&faulty);
  Outcome back = rig.Run("DESIGN", "<F2>xYx");
  rig.env.files.SetIo(nullptr);
  EXPECT_TRUE(faulty.struck());
  EXPECT_TRUE(rig.SeenText(back, "SCREEN B:BYCITY SAVED"));
  // The derived screen's own entries, not its base's, and its index.
  const std::string scr = rig.env.ReadHost("B/BYCITY.SCR");
  // The first quote in the file must open the title CITY:, which makes it the first entry. Were
  // the base's entries stored instead, NO: would come first.
  EXPECT_EQ(scr.find("\"CITY:\""), scr.find('"'));
  EXPECT_EQ(scr.find("\"NAME:\""), std::string::npos);
  EXPECT_TRUE(rig.rt().files.Exists("B:BYCITY.CTS"));
  std::vector<std::string> faults;
  std::string error;
  // The check starts from the base screen, to whose family the derived index belongs.
  EXPECT_EQ(CheckFamilyFiles(rig.env.Host("B/CUST.SCR"), &faults, &error), 0) << error;
}

TEST(Design, ADerivedScreenOverARangeWithWildcardsIsStored) {
  // ZIP's rule takes any five characters from 1 to 8 at its start; the
  // derived screen takes the rule over with its wildcards converted for
  // comparing ("1    -8~~~~"), which is no text the edit pattern takes.
  HeldScreen rig("type=N rule=\"1****-8****\"");
  rig.Register();
  ASSERT_TRUE(rig.Run("DESIGN", "2CUST<Enter>BBYCITY<Enter>").Chained("LAYSUB"));
  Outcome lay = rig.Run("LAYSUB", "[CITY:________]<Up>[NO:______]<Up><Up>[ZIP:_____]<End>YY");
  ASSERT_TRUE(lay.Chained("DESIGN")) << ProgramRig::Text(lay.waits.back());
  Outcome back = rig.Run("DESIGN", "<F2>x");
  EXPECT_FALSE(rig.SeenText(back, "96-EDIT SPECS."));
  EXPECT_TRUE(rig.SeenText(back, "SCREEN B:BYCITY SAVED"));
  EXPECT_TRUE(rig.rt().files.Exists("B:BYCITY.SCR"));
  EXPECT_TRUE(rig.rt().files.Exists("B:BYCITY.CTS"));
  // ZIP keeps its base's rule, as the match made it.
  EXPECT_NE(rig.env.ReadHost("B/BYCITY.SCR").find("\"(N\",\"1    -8~~~~\""), std::string::npos);
}

TEST(Help, OpensTheTableOfContentsOrSaysThatThereIsNoTutorial) {
  ProgramRig rig;
  rig.cb().ChainCode = kChainHelp;
  rig.cb().HelpFieldCount = -1;
  Outcome o = rig.Run("HELP", "x");
  EXPECT_TRUE(o.Chained("ORBIT1"));
  // Must stop the test when there was no wait, because back() on an empty list is undefined.
  ASSERT_FALSE(o.waits.empty());
  EXPECT_NE(ProgramRig::Text(o.waits.back()).find("23-HELPUSER (TUTORIAL) IS NOT FOUND"),
            std::string::npos);
}

// Follows an access name from its registration to the first screen stored under it. The later
// steps rely on NEWA having been stored by the first run.
TEST(Admin, RegistersANewAccessNameAfterTheConfirmation) {
  DesignRig rig;
  rig.cb().ChainCode = kChainAdmin;
  // A picks the command, NEWA is the name, Y confirms and End leaves.
  Outcome o = rig.Run("ADMIN", "ANEWAY<End>");
  EXPECT_TRUE(o.Chained("ORBIT1"));
  EXPECT_TRUE(rig.SeenText(o, "REGISTER THE ACCESS NAME NEWA ? (Y/N)"));
  // FindAccessName gives a positive number for a name it finds; for OTHR below, which was answered
  // with N, it gives 0.
  EXPECT_GT(FindAccessName(rig.rt(), "NEWA"), 0);
  // Refused a second time; "N" changes nothing.
  Outcome again = rig.Run("ADMIN", "ANEWAx<End>");
  EXPECT_TRUE(rig.SeenText(again, "63-NEWA IS AN ACCESS NAME ALREADY"));
  rig.Run("ADMIN", "AOTHRN<End>");
  EXPECT_EQ(FindAccessName(rig.rt(), "OTHR"), 0);
  // The application's first screen takes the place of the access name's
  // registration.
  ASSERT_TRUE(rig.Run("DESIGN", "1CUST<Enter>B").Chained("LAYSUB"));
  // Must be set before the DESIGN run that stores the screen, as that is when the registration is
  // written. The rig had set ACME.
  rig.cb().AccessName = "NEWA";
  ASSERT_TRUE(rig.Run("LAYSUB", "[CUSTOMER NO:______]<End>Y").Chained("DESIGN"));
  rig.Run("DESIGN", "<F2>x");
  const std::vector<AdminRecord> list = ReadAdminList(rig.rt(), ScreenAdmName(rig.cb()));
  // One record and not two: the entry that held just the access name has become that of the
  // screen.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].second_name, "B:CUST    ");
  EXPECT_EQ(list[0].access_name, "NEWA");
}

TEST(Admin, RemovingAScreenAsksAboutItsFilesSeparately) {
  // The first question gets Y in both passes and the second one N, then Y, so the registration
  // goes each time and the files go just once.
  for (bool files_too : {false, true}) {
    SCOPED_TRACE(files_too);
    HeldScreen rig;
    rig.Register();
    rig.cb().ChainCode = kChainAdmin;
    rig.cb().DataDriveLetter = "B";
    Outcome o = rig.Run("ADMIN", std::string("R1<Enter>Y") + (files_too ? "Y" : "N") + "<End>");
    EXPECT_TRUE(o.Chained("ORBIT1"));
    EXPECT_TRUE(rig.SeenText(o, "REMOVE THE REGISTRATION OF SCREEN CUST ? (Y/N)"));
    // The four are the screen file and its data, index and control files. The source and CSV files
    // that the rig left on the same drive are not among them.
    EXPECT_TRUE(rig.SeenText(o, "DELETE ITS FILES TOO ( 4 FILES ) ? (Y/N)"));
    EXPECT_TRUE(ReadAdminList(rig.rt(), ScreenAdmName(rig.cb())).empty());
    EXPECT_EQ(rig.rt().files.Exists("B:CUST.DAT"), !files_too);
    EXPECT_EQ(rig.rt().files.Exists("B:CUST.SCR"), !files_too);
  }
}

TEST(Admin, AScreensFilesStayWhileAnotherSessionHoldsItsFamily) {
  HeldScreen rig;
  rig.Register();
  rig.cb().ChainCode = kChainAdmin;
  rig.cb().DataDriveLetter = "B";
  // Keeps the test from sitting through the normal wait for a lock that is not going to come free.
  rig.rt().files.SetLockWait(30);
  FileLock other;
  // A lock object of its own plays the other session. It holds the family in shared mode, and that
  // is enough to stop the deletion.
  ASSERT_EQ(other.Acquire(SystemIo(), rig.env.Host("B/CUST.LCK"), LockMode::kShared, 0), 0);
  Outcome o = rig.Run("ADMIN", "R1<Enter>YY<Enter><End>");
  EXPECT_TRUE(rig.SeenText(o, "33-FILE B:CUST IS IN USE BY ANOTHER SESSION"));
  // The registration stays too, though its removal was confirmed: had it gone while the files
  // remained, they would belong to no registered screen.
  EXPECT_EQ(ReadAdminList(rig.rt(), ScreenAdmName(rig.cb())).size(), 1u);
  EXPECT_TRUE(rig.rt().files.Exists("B:CUST.DAT"));
  other.Release();
  // The same answers once more, without the Enter that got past the message; with the lock
  // released they go through.
  o = rig.Run("ADMIN", "R1<Enter>YY<End>");
  EXPECT_TRUE(ReadAdminList(rig.rt(), ScreenAdmName(rig.cb())).empty());
  EXPECT_FALSE(rig.rt().files.Exists("B:CUST.DAT"));
}

TEST(Design, ADerivedScreenInAnotherKeyOrderGetsItsAlternateIndex) {
  HeldScreen rig;
  rig.Register();
  Outcome menu = rig.Run("DESIGN", "2CUST<Enter>BBYCITY<Enter>");
  ASSERT_TRUE(menu.Chained("LAYSUB"));
  EXPECT_TRUE(rig.SeenText(menu, "ENTER BASE SCREEN NAME =>"));
  EXPECT_TRUE(rig.SeenText(menu, "ENTER DERIVED SCREEN NAME =>"));
  EXPECT_EQ(rig.cb().DesignKind, kDesignDerived);
  EXPECT_EQ(rig.cb().BaseScreenFileName, "B:CUST.SCR");
  EXPECT_EQ(rig.cb().ScreenFileName, "B:BYCITY.SCR");
  EXPECT_EQ(rig.cb().DataPresent, 0);
  Outcome lay = rig.Run("LAYSUB", "[CITY:________]<Up>[NO:______]<End>YY");
  ASSERT_TRUE(lay.Chained("DESIGN"));
  // The derived screen has a control file of its own, ending in CTS where that of the base ends in
  // CTL.
  EXPECT_EQ(rig.cb().ControlFileName, "B:BYCITY.CTS");
  Outcome back = rig.Run("DESIGN", "<F2>x");
  EXPECT_TRUE(rig.SeenText(back, "SCREEN B:BYCITY SAVED"));
  EXPECT_TRUE(rig.rt().files.Exists("B:BYCITY.SCR"));
  // No data file is made for the derived screen, as it shows the records of its base.
  EXPECT_FALSE(rig.rt().files.Exists("B:BYCITY.DAT"));
  const std::vector<AdminRecord> list = ReadAdminList(rig.rt(), ScreenAdmName(rig.cb()));
  ASSERT_EQ(list.size(), 2u);
  // The first name is the base, whose data is used, and the second the derived screen itself; for
  // CUST both are the same.
  EXPECT_EQ(list[1].first_name, "B:CUST    ");
  EXPECT_EQ(list[1].second_name, "B:BYCITY  ");
  // Compares just the first five characters, so whatever follows the title in the key field is
  // left open.
  EXPECT_EQ(list[1].key_field.substr(0, 5), "CITY:");
  // The alternate index covers every record of the base, ordered by CITY.
  std::vector<std::string> faults;
  std::string error;
  EXPECT_EQ(CheckFamilyFiles(rig.env.Host("B/CUST.SCR"), &faults, &error), 0) << error;
  const std::string ctl = rig.env.ReadHost("B/BYCITY.CTS");
  // The first line of the control file must hold the number of records, 30, between blanks, with
  // the leading blank at offset 3. The line is cut off first so that a 30 further down can't
  // match.
  EXPECT_EQ(ctl.substr(0, ctl.find_first_of("\r\n")).find(" 30 "), 3u) << ctl.substr(0, 40);
}

}  // namespace
}  // namespace orbit
