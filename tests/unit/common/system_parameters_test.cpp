/*
 * Checks reading and writing of the PARM.SYS parameter file, a single line of comma-separated
 * items, and the defaults that stand in for absent ones. Each test puts a file on the emulated
 * drive A or lets the writer make one, reads it into a fresh SystemParameters and compares the
 * fields. Passwords are held in protected form, so tests that start from a plain one use
 * PasswordMatches.
 */
#include "common/system_parameters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/password.h"
#include "platform/settings.h"
#include "tests/unit/test_support.h"

namespace orbit {
namespace {

using testing::TestEnv;

TEST(ParmSys, PartialFileSetsOnlyTheItemsItHolds) {
  TestEnv env;
  env.WriteHost("A/PARM.SYS", "C:,\"D:\",COLOR,EPSON,66\r\n");
  SystemParameters p;
  // The result counts the items read: five here, 15 for a full file and 0 for a missing one.
  EXPECT_EQ(ReadParmSys(env.rt, "PARM.SYS", p), 5);
  EXPECT_EQ(p.ProgramDrive, "C:");
  EXPECT_EQ(p.AdminDrive, "D:");
  EXPECT_EQ(p.DisplayType, "COLOR");
  EXPECT_EQ(p.PrinterType, "EPSON");
  EXPECT_EQ(p.LinesPerPage, 66);
  // Items past the end of the line keep the defaults they had before the read.
  EXPECT_EQ(p.DisplayFrame, "NONE     ");
  EXPECT_EQ(p.DefaultAccessName, "????");
  // Missing file: defaults stand, no error.
  SystemParameters q;
  EXPECT_EQ(ReadParmSys(env.rt, "B:PARM.SYS", q), 0);
  EXPECT_EQ(q.ProgramDrive, "A:");
}

TEST(ParmSys, WrittenFileRoundTripsAndNeverHoldsThePassword) {
  TestEnv env;
  SystemParameters p;
  p.SystemPassword = ProtectPassword("WXYZ");
  p.DefaultAccessName = "DEMO";
  p.WorkDirectory = "ORBIT\\";
  // Written over a file anyone could read: its owner alone reads it now.
  env.WriteHost("A/PARM.SYS", "");
  std::filesystem::permissions(env.Host("A/PARM.SYS"), std::filesystem::perms::owner_all |
                                                           std::filesystem::perms::others_read);
  EXPECT_EQ(WriteParmSysFile(env.rt, "A:PARM.SYS", p), 0);
  EXPECT_EQ(std::filesystem::status(env.Host("A/PARM.SYS")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::string text = env.ReadHost("A/PARM.SYS");
  EXPECT_EQ(text.find("WXYZ"), std::string::npos);
  // Strings are quoted with their padding inside, as in "MONO ", and numbers stand bare. These 28
  // characters end with the quote that opens the sixth item.
  EXPECT_EQ(text.substr(0, 28), "\"A:\",\"B:\",\"MONO \",\"OKI\",57,\"");
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  SystemParameters r;
  EXPECT_EQ(ReadParmSys(env.rt, "A:PARM.SYS", r), 15);
  // A password already in protected form is read back unchanged; protecting it a second time would
  // stop the real password from matching.
  EXPECT_EQ(r.SystemPassword, p.SystemPassword);
  EXPECT_EQ(r.WorkDirectory, "ORBIT\\");
  EXPECT_EQ(r.DefaultAccessName, "DEMO");
}

TEST(ParmSys, PlainPasswordOfAnOlderFileIsProtectedAsRead) {
  TestEnv env;
  // The twelfth item is a plain password. Reading converts it at once, so the parameters hold the
  // protected form.
  env.WriteHost("A/PARM.SYS",
                "A:,B:,MONO ,OKI,57,NONE     ,MULTI ,1.1*.75,B,7,7,ABCD,,1,????\r\n");
  SystemParameters p;
  ReadParmSys(env.rt, "PARM.SYS", p);
  EXPECT_TRUE(IsProtectedForm(p.SystemPassword));
  EXPECT_TRUE(PasswordMatches("ABCD", p.SystemPassword));
}

TEST(ParmSys, UnquotedItemsKeepTheirFixedWidths) {
  TestEnv env;
  env.WriteHost("A/PARM.SYS",
                "A:,B:,MONO ,OKI,57,LINES    ,MULTI ,1.1*.75,C,7,7,AB  ,,2,AB  \r\n");
  SystemParameters p;
  EXPECT_EQ(ReadParmSys(env.rt, "PARM.SYS", p), 15);
  EXPECT_EQ(p.DisplayType, "MONO ");
  EXPECT_EQ(p.DisplayFrame, "LINES    ");
  EXPECT_EQ(p.ProgramDisks, "MULTI ");
  EXPECT_EQ(p.DefaultAccessName, "AB  ");
  // The trailing blanks belong to the password: the file holds AB and two blanks, and the match is
  // made with all four characters.
  EXPECT_TRUE(PasswordMatches("AB  ", p.SystemPassword));
  EXPECT_EQ(p.ExperienceLevel, 2);
}

TEST(ParmSys, ExperienceLevelOutOfRangeTakesTheNearestLevel) {
  // Levels run from 1 to 5: 0 rises to 1, 9 falls to 5, text that is no number gives 1, and 4 is
  // kept.
  for (auto [text, level] : {std::pair{"0", 1}, {"9", 5}, {"X", 1}, {"4", 4}}) {
    TestEnv env;
    // The password and the work directory are left empty, which puts the level in the fourteenth
    // place.
    env.WriteHost("A/PARM.SYS", std::string("A:,B:,MONO ,OKI,57,NONE     ,MULTI ,1.1*.75,B,7,7,,,") +
                                    text + ",????\r\n");
    SystemParameters p;
    ReadParmSys(env.rt, "PARM.SYS", p);
    EXPECT_EQ(p.ExperienceLevel, level) << text;
  }
}

TEST(ParmSys, DefaultPasswordComesFromTheInstallation) {
  Settings s;
  s.Set("system", "password", "QMZV");
  EXPECT_TRUE(PasswordMatches("QMZV", DefaultSystemParameters(s).SystemPassword));
  Settings none;
  // Without the setting the default password is empty.
  EXPECT_EQ(DefaultSystemParameters(none).SystemPassword, "");
}

}  // namespace
}  // namespace orbit
