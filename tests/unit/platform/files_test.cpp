/*
 * Checks how drive names become host paths and how files are read and written through numbered
 * channels: items separated by commas, records of fixed length, and whole files replaced in one
 * call. Each test builds its own TestEnv, a temporary home with a folder per drive, so no state
 * passes between tests. Calls return an error number, 0 for success, and hand values back through
 * reference arguments. A channel has to be opened before use, and file contents are compared on
 * the host after it is closed.
 */
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "tests/unit/test_support.h"

namespace orbit {
namespace {

using testing::TestEnv;

// Letters are upper-cased and a backslash separates folders, so "b:sub\customer.scr" becomes
// B/SUB/CUSTOMER.SCR. The test makes neither SUB nor the file: resolving does not need them.
TEST(Drives, ResolvesNamesInsideTheirDriveFolder) {
  TestEnv env;
  auto r = env.drives.Resolve("b:sub\\customer.scr");
  ASSERT_EQ(r.error, 0);
  EXPECT_EQ(r.drive, 'B');
  EXPECT_EQ(r.path, env.dir.path() / "B" / "SUB" / "CUSTOMER.SCR");
  // No drive: the current drive.
  EXPECT_EQ(env.drives.Resolve("PARM.SYS").path, env.dir.path() / "A" / "PARM.SYS");
}

// Dot names, a missing file name, a drive that is not a letter, a second colon and the characters
// " * | < all give the same error, before any host file is touched.
TEST(Drives, NoNameReachesOutsideItsDrive) {
  TestEnv env;
  for (const char* bad : {"A:..\\B\\X", "A:../etc/passwd", "A:.", "A:", "", "1:X",
                          "A:X\"Y", "A:X*", "A:a:b", "A:X|Y", "A:X<Y"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(env.drives.Resolve(bad).error, kBadFileName);
  }
  // An absolute-looking name stays inside the drive.
  auto r = env.drives.Resolve("A:/etc/passwd");
  // A slash separates like a backslash and a leading one adds nothing, so the result is
  // A/ETC/PASSWD below the home.
  ASSERT_EQ(r.error, 0);
  EXPECT_EQ(r.path, env.dir.path() / "A" / "ETC" / "PASSWD");
}

// Only folder A is made at first, so B is not ready until the settings point it at a folder that
// exists. That folder is taken relative to the home and keeps its lower case, unlike the names
// looked up in it.
TEST(Drives, MissingFolderIsNotReadyAndSettingsMarkReadOnly) {
  TestEnv env("A");
  EXPECT_EQ(env.drives.Resolve("B:X.DAT").error, kDiskNotReady);
  EXPECT_EQ(env.files.OpenOutput(1, "B:X.DAT"), kDiskNotReady);
  env.WriteHost("ORBIT.INI", "[drives]\nB = elsewhere\nread-only = A\ncurrent = B\n");
  std::filesystem::create_directories(env.dir.path() / "elsewhere");
  env.drives.LoadSettings(env.dir.path() / "ORBIT.INI");
  EXPECT_EQ(env.drives.current(), 'B');
  EXPECT_EQ(env.drives.Resolve("B:X").path, env.dir.path() / "elsewhere" / "X");
  EXPECT_EQ(env.files.OpenOutput(1, "A:X.DAT"), kWriteProtected);
  // NEW.DAT does not exist, so opening it for records would have to create it.
  EXPECT_EQ(env.files.OpenRandom(1, "A:NEW.DAT", 10), kWriteProtected);
  EXPECT_EQ(env.files.ReplaceWhole("A:X", "y"), kWriteProtected);
}

// Commas and line ends both separate items. Blanks around an item are dropped but those inside
// quotes stay, so "MONO " keeps its last one, and "" is an item of its own.
TEST(Files, SequentialItemsInEitherSyntax) {
  TestEnv env;
  env.WriteHost("A/P.SYS", "\"A:\",B:, \"MONO \" ,57\r\n\"\",  -12 ,x\ny\r\n\r\n");
  ASSERT_EQ(env.files.OpenInput(1, "A:P.SYS"), 0);
  std::string s;
  int n = 0;
  ASSERT_EQ(env.files.ReadItem(1, s), 0); EXPECT_EQ(s, "A:");
  ASSERT_EQ(env.files.ReadItem(1, s), 0); EXPECT_EQ(s, "B:");
  ASSERT_EQ(env.files.ReadItem(1, s), 0); EXPECT_EQ(s, "MONO ");
  ASSERT_EQ(env.files.ReadInt(1, n), 0); EXPECT_EQ(n, 57);
  ASSERT_EQ(env.files.ReadItem(1, s), 0); EXPECT_EQ(s, "");
  ASSERT_EQ(env.files.ReadInt(1, n), 0); EXPECT_EQ(n, -12);
  ASSERT_EQ(env.files.ReadInt(1, n), 0); EXPECT_EQ(n, 0);  // non-numeric
  ASSERT_EQ(env.files.ReadItem(1, s), 0); EXPECT_EQ(s, "y");
  // The empty line left after "y" is not counted as one more item.
  EXPECT_TRUE(env.files.AtEnd(1));
  EXPECT_EQ(env.files.ReadItem(1, s), kInputPastEnd);
  EXPECT_EQ(env.files.Close(1), 0);
  EXPECT_EQ(env.files.OpenInput(1, "A:NONE"), kFileNotFound);
}

// Channel 2 is open for output, so reading from it is a wrong mode; once CloseAll has freed it,
// using it is a wrong number.
TEST(Files, ChannelRules) {
  TestEnv env;
  ASSERT_EQ(env.files.OpenOutput(2, "A:T.TXT"), 0);
  EXPECT_EQ(env.files.OpenOutput(2, "A:U.TXT"), kFileAlreadyOpen);
  EXPECT_EQ(env.files.OpenOutput(0, "A:U.TXT"), kBadFileNumber);
  std::string s;
  EXPECT_EQ(env.files.ReadItem(2, s), kBadFileMode);
  EXPECT_EQ(env.files.Write(2, "1,2\r\n"), 0);
  env.files.CloseAll();
  EXPECT_EQ(env.ReadHost("A/T.TXT"), "1,2\r\n");
  EXPECT_EQ(env.files.Write(2, "x"), kBadFileNumber);
}

// Record n starts at byte (n - 1) * 4. Writing record 2 first leaves a gap that record 1 then
// fills, padded with blanks, which gives 8 bytes and a count of 2.
TEST(Files, RecordFiles) {
  TestEnv env;
  ASSERT_EQ(env.files.OpenRandom(3, "C:R.DAT", 4), 0);
  EXPECT_EQ(env.files.PutRecord(3, 2, "abcdef"), 0);  // cut to 4
  EXPECT_EQ(env.files.PutRecord(3, 1, "x"), 0);       // padded
  EXPECT_EQ(env.files.RecordCount(3), 2);
  std::string r;
  ASSERT_EQ(env.files.GetRecord(3, 2, r), 0);
  EXPECT_EQ(r, "abcd");
  ASSERT_EQ(env.files.GetRecord(3, 9, r), 0);  // past the end: NUL bytes
  EXPECT_EQ(r, std::string(4, '\0'));
  EXPECT_EQ(env.files.GetRecord(3, 0, r), kBadRecordNumber);
  EXPECT_EQ(env.files.Truncate(3, 5), 0);  // longer than the file: nothing
  EXPECT_EQ(env.files.RecordCount(3), 2);
  EXPECT_EQ(env.files.Truncate(3, 1), 0);
  EXPECT_EQ(env.files.RecordCount(3), 1);
  // Only record 1 is left after the cut, so this one is added at byte 4 again.
  EXPECT_EQ(env.files.PutRecord(3, 2, "abcd"), 0);
  env.files.Close(3);
  EXPECT_EQ(env.ReadHost("C/R.DAT"), "x   abcd");
  // Unlike OpenRandom, which made R.DAT above, this call never creates the file.
  EXPECT_EQ(env.files.OpenRandomExisting(3, "C:NONE.DAT", 4), kFileNotFound);
}

// Rename must refuse a name already taken, since a plain POSIX rename would silently replace that
// file.
TEST(Files, KillRenameAndWholeFiles) {
  TestEnv env;
  env.WriteHost("A/OLD.LST", "x");
  env.WriteHost("A/TAKEN.LST", "y");
  EXPECT_EQ(env.files.Rename("A:OLD.LST", "A:TAKEN.LST"), kFileAlreadyExists);
  EXPECT_EQ(env.files.Rename("A:NONE.LST", "A:N.LST"), kFileNotFound);
  EXPECT_EQ(env.files.Rename("A:OLD.LST", "A:NEW.LST"), 0);
  EXPECT_TRUE(env.files.Exists("A:NEW.LST"));
  EXPECT_EQ(env.files.Kill("A:NEW.LST"), 0);
  EXPECT_EQ(env.files.Kill("A:NEW.LST"), kFileNotFound);
  EXPECT_EQ(env.files.Kill("Q:DUMMY.###"), kDiskNotReady);
  EXPECT_EQ(env.files.ReplaceWhole("A:W.CTL", "new"), 0);
  std::string c;
  EXPECT_EQ(env.files.ReadWhole("A:W.CTL", c), 0);
  EXPECT_EQ(c, "new");
  // W.CTL.$$$ is the name used while replacing; it must be gone once the call succeeds.
  EXPECT_FALSE(std::filesystem::exists(env.dir.path() / "A" / "W.CTL.$$$"));
}

// The low byte comes first: -2 is 0xFFFE, so 0xFE lands at offset 1, and the bytes 10 27 read as
// 0x2710, which is 10000. Offsets count from 0.
TEST(Files, Int16InRecords) {
  std::string b = "    ";
  PutInt16(b, 1, -2);
  EXPECT_EQ(GetInt16(b, 1), -2);
  EXPECT_EQ(static_cast<unsigned char>(b[1]), 0xFE);
  EXPECT_EQ(GetInt16("\x10\x27", 0), 10000);
  EXPECT_EQ(GetInt16("x", 0), 0);  // too short
}

}  // namespace
}  // namespace orbit
