// Names resolve inside their drive folder even through symbolic links.
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "tests/unit/test_support.h"

namespace orbit {
namespace {

namespace fs = std::filesystem;
using testing::TestEnv;

// Each row makes one link in a fresh home and looks up one name twice: first with links refused,
// where error is expected, then with links allowed on drive A.
struct LinkCase {
  const char* name;    // the stored name looked up
  const char* link;    // a link made in the home: its place
  const char* target;  // and what it points at (as written in the link)
  int error;           // without links allowed
};

class LinkTest : public ::testing::TestWithParam<LinkCase> {};

// The link text goes to the host as written, so a relative target counts from the folder the link
// lies in: "../REAL.DAT" in A/SUB means A/REAL.DAT. The files are written before the link so that
// A/SUB is there for the rows that put their link in it.
TEST_P(LinkTest, ALinkLeadingOutsideItsDriveIsRefused) {
  const LinkCase c = GetParam();
  TestEnv env;
  env.WriteHost("A/REAL.DAT", "a");
  env.WriteHost("A/SUB/IN.DAT", "s");
  env.WriteHost("B/OTHER.DAT", "b");
  // OUTSIDE lies beside the drive folders, so a link to it leaves drive A without leaving the
  // test's own home.
  env.WriteHost("OUTSIDE/SECRET", "x");
  fs::create_symlink(c.target, env.Host(c.link));
  SCOPED_TRACE(std::string(c.name) + " with " + c.link + " -> " + c.target);
  EXPECT_EQ(env.drives.Resolve(c.name).error, c.error);
  // Permission is given per drive. Even the row whose link points at itself must then resolve with
  // error 0, so a loop is only an error while links are being checked.
  env.drives.SetLinksAllowed('A', true);
  EXPECT_EQ(env.drives.Resolve(c.name).error, 0);  // allowed: any link
}

// What counts is where the whole path ends up. "A:SUB\L.DAT" with "../../OUTSIDE/SECRET" climbs
// from A/SUB to the home and is refused, while "A:L\X\Y.DAT" becomes SUB/X/Y.DAT, still inside
// although X does not exist. Several rows share a name, so the index is handed to CaseName as
// well: gtest needs distinct case names.
INSTANTIATE_TEST_SUITE_P(
    Links, LinkTest,
    ::testing::Values(
        // inside
        LinkCase{"A:L.DAT", "A/L.DAT", "REAL.DAT", 0},
        LinkCase{"A:L\\IN.DAT", "A/L", "SUB", 0},
        LinkCase{"A:SUB\\UP.DAT", "A/SUB/UP.DAT", "../REAL.DAT", 0},
        LinkCase{"A:NEW.DAT", "A/NEW.DAT", "SUB/NONE.DAT", 0},  // dangling, inside
        LinkCase{"A:L\\X\\Y.DAT", "A/L", "SUB", 0},             // missing tail
        // outside
        LinkCase{"A:L.DAT", "A/L.DAT", "../OUTSIDE/SECRET", kBadFileName},
        LinkCase{"A:L.DAT", "A/L.DAT", "/etc/passwd", kBadFileName},
        LinkCase{"A:L\\SECRET", "A/L", "../OUTSIDE", kBadFileName},
        LinkCase{"A:L\\OTHER.DAT", "A/L", "../B", kBadFileName},  // another drive
        LinkCase{"A:L.DAT", "A/L.DAT", "../OUTSIDE/NEW", kBadFileName},  // dangling
        LinkCase{"A:SUB\\L.DAT", "A/SUB/L.DAT", "../../OUTSIDE/SECRET", kBadFileName},
        LinkCase{"A:L.DAT", "A/L.DAT", "L.DAT", kBadFileName}),
    [](const ::testing::TestParamInfo<LinkCase>& c) { return testing::CaseName(c.index, c.param.name); });  // a loop

struct ErrorTextCase {
  const char* name;
  const char* text;  // of the failed read
};

class ResolveErrorText : public ::testing::TestWithParam<ErrorTextCase> {};

// Both links are made for every row, though a row uses one of them at most. The number is only
// checked to be an error, because the text is what tells two causes of the same number apart. It
// must be asked for right after the failing call.
TEST_P(ResolveErrorText, NamesTheFileAndTheCause) {
  TestEnv env;
  env.WriteHost("OUTSIDE/SECRET", "x");
  fs::create_symlink("../OUTSIDE/SECRET", env.Host("A/OUT.DAT"));
  fs::create_symlink("LOOP.DAT", env.Host("A/LOOP.DAT"));
  std::string content;
  EXPECT_NE(env.files.ReadWhole(GetParam().name, content), 0);
  EXPECT_EQ(env.files.LastErrorText(), GetParam().text);
}

// The text is the name as given, a colon, the words for the error and the cause in brackets, which
// is why "A:" gives "A::". Q is a valid letter without a folder, so its disk is not ready; "1" is
// no drive letter at all, so the name itself is bad.
INSTANTIATE_TEST_SUITE_P(
    Names, ResolveErrorText,
    ::testing::Values(
        ErrorTextCase{"A:OUT.DAT",
                      "A:OUT.DAT: bad file name (a symbolic link leads outside the folder of drive A:)"},
        ErrorTextCase{"A:LOOP.DAT",
                      "A:LOOP.DAT: bad file name (its symbolic links form a loop or cannot be read)"},
        ErrorTextCase{"Q:X.DAT", "Q:X.DAT: disk not ready (the folder of drive Q: is missing)"},
        ErrorTextCase{"A:BAD*NAME", "A:BAD*NAME: bad file name (\"BAD*NAME\" is not a file name)"},
        ErrorTextCase{"1:X.DAT", "1:X.DAT: bad file name (no such drive letter)"},
        ErrorTextCase{"A:", "A:: bad file name (no file named)"}),
    [](const ::testing::TestParamInfo<ErrorTextCase>& c) { return testing::CaseName(c.index, c.param.name); });

// S.DAT leads to an existing file and M.DAT to one that does not exist yet. The second matters for
// the calls that create files: following it would make OUTSIDE/MADE.
TEST(Drives, NoFileIsMadeOrReadThroughALinkOutside) {
  TestEnv env;
  env.WriteHost("OUTSIDE/SECRET", "x");
  fs::create_symlink("../OUTSIDE/SECRET", env.Host("A/S.DAT"));
  fs::create_symlink("../OUTSIDE/MADE", env.Host("A/M.DAT"));
  std::string c;
  EXPECT_EQ(env.files.ReadWhole("A:S.DAT", c), kBadFileName);
  EXPECT_EQ(env.files.OpenRandom(1, "A:M.DAT", 10), kBadFileName);
  EXPECT_EQ(env.files.ReplaceWhole("A:M.DAT", "y"), kBadFileName);
  EXPECT_EQ(env.files.OpenOutput(1, "A:M.DAT"), kBadFileName);
  EXPECT_FALSE(fs::exists(env.Host("OUTSIDE/MADE")));
  EXPECT_EQ(env.ReadHost("OUTSIDE/SECRET"), "x");
}

// Inside is judged from where the drive folder really is, so a folder that is itself a link does
// not make all its files count as outside. The path returned keeps the LINKB spelling and is not
// replaced by REALB.
TEST(Drives, ADriveFolderReachedThroughALinkIsItsOwnInside) {
  TestEnv env;
  env.WriteHost("REALB/X.DAT", "x");
  fs::create_symlink(env.Host("REALB"), env.Host("LINKB"));
  env.drives.SetFolder('B', env.Host("LINKB"));
  EXPECT_EQ(env.drives.Resolve("B:X.DAT").error, 0);
  EXPECT_EQ(env.drives.Resolve("B:X.DAT").path, env.Host("LINKB") / "X.DAT");
}

// The list allows blanks after the comma and letters in either case; a drive it does not name
// keeps refusing links.
TEST(Drives, SettingsAllowLinksForNamedDrives) {
  TestEnv env;
  env.WriteHost("ORBIT.INI", "[drives]\nlinks = B, c\n");
  env.drives.LoadSettings(env.Host("ORBIT.INI"));
  EXPECT_FALSE(env.drives.LinksAllowed('A'));
  EXPECT_TRUE(env.drives.LinksAllowed('B'));
  EXPECT_TRUE(env.drives.LinksAllowed('C'));
}

// The default is read before the settings are loaded, to compare with afterwards. filename() of a
// path that ends in a slash is empty, so getting "OTHER" shows that the slash is gone.
TEST(Drives, AnEmptyFolderSettingKeepsTheDefaultAndATrailingSlashIsDropped) {
  TestEnv env;
  const fs::path default_b = env.drives.Folder('B');
  env.WriteHost("ORBIT.INI", "[drives]\nB = \nC = OTHER/\n");
  env.drives.LoadSettings(env.Host("ORBIT.INI"));
  EXPECT_EQ(env.drives.Folder('B'), default_b);
  EXPECT_EQ(env.drives.Folder('C').filename(), "OTHER");
}

}  // namespace
}  // namespace orbit
