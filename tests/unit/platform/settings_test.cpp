// The settings file: the system password kept in its protected form only.
#include "platform/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/password.h"
#include "tests/unit/test_support.h"

namespace orbit {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a check that some text is absent proves
// little by itself.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The permission bits alone, or -1 when stat fails, which can never equal an expected mode.
int ModeOf(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// Takes one file through successive runs of ProtectSettingsFile, each judged against the text the
// first run left.
TEST(Settings, APlainSystemPasswordIsReplacedByItsProtectedFormOnly) {
  testing::TempDir dir;
  const fs::path ini = dir.path() / "ORBIT.INI";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // file is used.
  std::ofstream(ini, std::ios::binary) << "[files]\n# a comment\npassword = NOTTHIS\n"
                                          "[system]\n# the password\npassword = QMZV\nother = 1\n";
  // Starts at 0744, so the later check for 0600 shows that the mode was narrowed.
  fs::permissions(ini, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  std::string error;
  ASSERT_TRUE(ProtectSettingsFile(ini, &error)) << error;
  const std::string text = Read(ini);
  EXPECT_EQ(text.find("QMZV"), std::string::npos) << text;
  // Only the [system] password; the other lines as they were.
  EXPECT_EQ(text.substr(0, text.find("[system]")), "[files]\n# a comment\npassword = NOTTHIS\n");
  // The new line has to stand where the plain one stood, right under its comment; $y$ is the crypt
  // prefix of yescrypt.
  EXPECT_NE(text.find("# the password\npassword-hash = $y$"), std::string::npos) << text;
  EXPECT_NE(text.find("\nother = 1\n"), std::string::npos) << text;
  Settings s;
  s.Parse(text);
  EXPECT_TRUE(PasswordMatches("QMZV", s.Get("system", "password-hash")));
  EXPECT_EQ(ModeOf(ini), 0600);
  // Again: nothing more changes.
  ASSERT_TRUE(ProtectSettingsFile(ini, &error)) << error;
  // Equal text also means that the hash was not made anew.
  EXPECT_EQ(Read(ini), text);
  // A plain password beside a protected form is dropped.
  std::ofstream(ini, std::ios::app) << "[system]\npassword = ABCD\n";
  ASSERT_TRUE(ProtectSettingsFile(ini, &error)) << error;
  // Only the password line goes; the second section header stays, and the hash in the first
  // section is unchanged.
  EXPECT_EQ(Read(ini), text + "[system]\n");
  // A missing file is left alone.
  EXPECT_TRUE(ProtectSettingsFile(dir.path() / "NONE.INI", &error));
  EXPECT_FALSE(fs::exists(dir.path() / "NONE.INI"));
}

TEST(Settings, TheShippedInstallationHoldsTheProtectedFormOnlyReadableByItsOwner) {
  const fs::path home = ORBIT_TEST_HOME_TEMPLATE;
  const std::string ini = Read(home / "ORBIT.INI");
  // This does not match the password-hash line, where a hyphen follows the word.
  EXPECT_EQ(ini.find("password = "), std::string::npos);
  EXPECT_EQ(ini.find("QMZV"), std::string::npos);
  Settings s;
  s.Parse(ini);
  // Also proves that the file was found and read, which the two absence checks above cannot.
  EXPECT_TRUE(PasswordMatches("QMZV", s.Get("system", "password-hash")));
  EXPECT_EQ(ModeOf(home / "ORBIT.INI"), 0600);
  EXPECT_EQ(ModeOf(home / "A" / "PARM.SYS"), 0600);
}

}  // namespace
}  // namespace orbit
