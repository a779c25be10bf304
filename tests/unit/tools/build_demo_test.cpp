// The demo application's derived screen: matched with its base as LAYSUB
// matches one, with its alternate index over the base's records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "common/chain_codes.h"
#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/other_indexes.h"
#include "definition/definition.h"
#include "tests/unit/test_support.h"
#include "tools/build_data.h"
#include "tools/build_demo.h"
#include "tools/file_tool.h"
#include "tools/tool_session.h"

namespace orbit::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(ORBIT_SOURCE_DIR) / "data";

int FieldTitled(const CommonBlock& cb, const std::string& title) {
  for (int i = 1; i <= cb.FieldTotal; ++i)
    if (cb.FieldTitle(i) == title) return i;
  return 0;
}

TEST(DemoDerivedScreen, IsMatchedWithItsBaseAndHasItsAlternateIndex) {
  TempDir home;
  std::string error;
  ASSERT_EQ(BuildDemo(kData, home.path(), &error), 0) << error;
  const fs::path c = home.path() / "C";
  ASSERT_TRUE(fs::exists(c / "CUSTORD.CTS"));
  ASSERT_TRUE(fs::exists(c / "CUSTORD.INS"));
  EXPECT_FALSE(fs::exists(c / "CUSTORD.DAT"));  // it reads the base's records

  // The base carries the derived screen's first field as a further key.
  ToolSession base(c);
  ASSERT_EQ(base.LoadDefinition("ORDERS", &error), 0) << error;
  const int by = FieldTitled(base.rt.cb, "CUSTOMER NO:");
  ASSERT_GT(by, 0);
  EXPECT_GT(base.rt.cb.FieldTable(by, kKeyPosition), 0);

  // The derived screen's fields stand where the base's are in the record,
  // with the base's lengths and edit types.
  ToolSession view(c);
  CommonBlock& cb = view.rt.cb;
  SetFamilyNames(cb, "A:CUSTORD");
  cb.ChainCode = kChainDesign;
  ASSERT_EQ(LoadScreen(view.rt, kLoadWhole, nullptr), 9);
  for (const char* title : {"CUSTOMER NO:", "ORDER NO:", "ORDER DATE:", "ITEM NO:", "ITEM:",
                            "QUANTITY:", "AMOUNT:", "STATUS:"}) {
    SCOPED_TRACE(title);
    const int i = FieldTitled(cb, title), b = FieldTitled(base.rt.cb, title);
    ASSERT_GT(i, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(cb.FieldTable(i, kRecordOffset), base.rt.cb.FieldTable(b, kRecordOffset));
    EXPECT_EQ(cb.FieldTable(i, kDataLength), base.rt.cb.FieldTable(b, kDataLength));
    EXPECT_EQ(cb.FieldEditSpec(i), base.rt.cb.FieldEditSpec(b));
  }
  EXPECT_EQ(cb.FieldTable(FieldTitled(cb, "AMOUNT:"), kDataLength), 10);  // drawn 10, the base's 10

  // The alternate index holds every record of the base, ordered by
  // CUSTOMER NO, and agrees with the data file.
  base.rt.cb.RecordCount = 0;
  ASSERT_EQ(ReadControlFile(base.rt), kIndexOk);
  EXPECT_EQ(base.rt.cb.RecordCount, 900);
  const OtherIndex alternate{"A:CUSTORD.CTS", "A:CUSTORD.INS", by};
  for (const std::string& fault : CheckOtherIndex(base.rt, alternate)) ADD_FAILURE() << fault;
  // The base's own index still agrees.
  std::vector<std::string> faults;
  EXPECT_EQ(CheckFamilyFiles(c / "ORDERS.SCR", &faults, &error), 0) << error;
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

TEST(DemoDerivedScreen, ASourceThatDoesNotMatchItsBaseIsRefused) {
  TempDir home;
  std::string error;
  ASSERT_EQ(BuildDemo(kData, home.path(), &error), 0) << error;
  const fs::path c = home.path() / "C";
  struct Case {
    const char* fields;
    const char* why;
  } cases[] = {
      // ORDER NO, the base's first key field, is missing.
      {"field 4 3 6 \"CUSTOMER NO:\"\n", "does not match its base"},
      // The first data field is not a key field of the base.
      {"field 4 3 8 \"STATUS:\"\nfield 5 3 6 \"CUSTOMER NO:\"\nfield 6 3 6 \"ORDER NO:\"\n",
       "does not match its base"},
      // A field the base has not.
      {"field 4 3 6 \"ORDER NO:\"\nfield 5 3 6 \"CUSTOMER NO:\"\nfield 6 3 6 \"PHONE:\"\n", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.fields);
    const fs::path source = home.path() / "TRY.view";
    std::ofstream(source) << "screen TRY\nbase ORDERS\naccess DEMO\n" << k.fields;
    error.clear();
    const int r = BuildDerivedScreen(source, c, &error);
    if (*k.why) {
      EXPECT_EQ(r, 1);
      EXPECT_NE(error.find(k.why), std::string::npos) << error;
    } else {
      // Accepted: the field the base lacks has no place in the record.
      EXPECT_EQ(r, 0) << error;
      ToolSession view(c);
      SetFamilyNames(view.rt.cb, "A:TRY");
      view.rt.cb.ChainCode = kChainDesign;
      ASSERT_EQ(LoadScreen(view.rt, kLoadWhole, nullptr), 3);
      EXPECT_EQ(view.rt.cb.FieldTable(3, kRecordOffset), -1);
      EXPECT_FALSE(fs::exists(c / "TRY.CTS"));  // the base's key order: the base's index
    }
  }
}

TEST(BuildData, ARelativeDestinationIsTakenInTheWorkingFolder) {
  // The same installation, whether the destination is named relative to
  // the working folder or by its whole path.
  TempDir dir;
  const fs::path was = fs::current_path();
  fs::current_path(dir.path());
  auto build = [](std::string out) { return BuildDataMain({kData.string(), out}); };
  const int relative = build("home");
  const int absolute = build((dir.path() / "whole").string());
  fs::current_path(was);
  ASSERT_EQ(relative, 0);
  ASSERT_EQ(absolute, 0);
  // The password's protected form has a salt of its own in every build.
  auto files = [](const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::string text(std::istreambuf_iterator<char>(in), {});
      if (const size_t at = text.find("password-hash = "); at != std::string::npos)
        text.erase(at, text.find('\n', at) - at);
      out[fs::relative(e.path(), root).string()] = std::move(text);
    }
    return out;
  };
  const auto made = files(dir.path() / "home");
  EXPECT_TRUE(made.count("C/CUSTORD.INS"));
  EXPECT_EQ(made, files(dir.path() / "whole"));
}

}  // namespace
}  // namespace orbit::testing
