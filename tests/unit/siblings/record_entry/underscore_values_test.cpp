// Values holding "_" (time-zone names such as America/Los_Angeles) through
// every prompt of data entry: the query typed on the screen, the record's
// entry areas, find by key and the update patterns. Only the filler after
// the last character typed is filler; the screens, `orbit file query` and
// sqlite3 (with the query language's rules: "=" begins with, case ignored)
// give one answer.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <sstream>

#include "tests/unit/siblings/entry_session.h"
#include "tools/file_query.h"
#include "tools/file_tool.h"

namespace orbit::testing {
namespace {

// Field 1 ZONE (the key), field 2 CC.
const char* kZoneScreen =
    "screen ZONE\n"
    "access DEMO\n"
    "description TIME ZONES\n"
    "field 3 3 30 \"ZONE:\"\n"
    "field 5 3 2 \"CC:\"\n";

// America/LosAngeles is what "_" read as a blank (and dropped) selects.
const std::vector<std::pair<std::string, std::string>> kZones = {
    {"America/Los_Angeles", "US"}, {"America/LosAngeles", "XX"}, {"America/Lower_Princes", "SX"},
    {"Pacific/Auckland", "NZ"},    {"Pacific/Chatham", "NZ"},    {"Europe/Oslo", "NO"},
};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The DEMO installation with the screen ZONE on drive C, its records
// imported from CSV and registered for DEMO.
struct ZoneSession : EntrySession {
  ZoneSession() {
    std::string csv = "ZONE,CC\r\n";
    for (const auto& [zone, cc] : kZones) csv += zone + "," + cc + "\r\n";
    AddScreen("ZONE", kZoneScreen, csv);
  }
  std::filesystem::path Scr() { return env.Host("C/ZONE.SCR"); }

  // The ZONE column of the stored records, in index order.
  std::vector<std::string> Stored() {
    env.rt.files.CloseAll();
    std::ostringstream out;
    std::string error;
    EXPECT_EQ(ExportCsv(Scr(), out, &error), 0) << error;
    return Column(out.str());
  }
  // The ZONE column of `orbit file query --where QUERY`.
  std::vector<std::string> Cli(const std::string& query) {
    env.rt.files.CloseAll();
    std::ostringstream out;
    std::string error;
    EXPECT_EQ(RunFileQuery({.screen = Scr(), .query = query}, out, &error), 0) << error;
    return Column(out.str());
  }
  static std::vector<std::string> Column(const std::string& csv) {
    std::vector<std::string> zones;
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);  // the title row
    while (std::getline(in, line)) zones.push_back(Upper(line.substr(0, line.find(','))));
    return zones;
  }
  // The zones the data-entry screen browses: the shown record's ZONE for
  // each record of the selection, read off the screens after each N.
  std::vector<std::string> Browsed(const Outcome& o) {
    std::vector<std::string> zones;
    for (const Screen& s : o.waits) {
      const std::string top = ProgramRig::At(s, 1, 50, 30);
      if (top.find(" SELECTED") == std::string::npos || top.find("RECORD ") == std::string::npos)
        continue;
      std::string z = ProgramRig::At(s, 3, 8, 30);
      z.erase(z.find_last_not_of('_') + 1);
      z = Upper(z);
      if (zones.empty() || zones.back() != z) zones.push_back(z);
    }
    return zones;
  }
};

// The same question of sqlite3, with the comparison rules of the query
// language: "=" is true when the field begins with the literal, case
// ignored (substr, not LIKE, in which "_" is a wildcard).
std::vector<std::string> Sqlite(const std::string& where) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE zone (zone TEXT, cc TEXT)", nullptr, nullptr, nullptr);
  for (const auto& [zone, cc] : kZones) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO zone VALUES (?, ?)", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, zone.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, cc.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
  }
  std::vector<std::string> zones;
  const std::string sql = "SELECT upper(zone) FROM zone WHERE " + where + " ORDER BY upper(zone)";
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
  while (sqlite3_step(st) == SQLITE_ROW)
    zones.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return zones;
}

using Zones = std::vector<std::string>;

// A text as a key script types it ("<" is written "<lt>").
std::string Typing(const std::string& text) {
  std::string keys;
  for (char c : text) keys += c == '<' ? std::string("<lt>") : std::string(1, c);
  return keys;
}

TEST(UnderscoreValues, AQueryTypedOnTheScreenTheCliAndSqliteGiveOneAnswer) {
  struct Case {
    const char* query;
    const char* sql;
  } cases[] = {
      {"#1=America/Los_Angeles OR #2=NZ",
       "substr(upper(zone), 1, 19) = 'AMERICA/LOS_ANGELES' OR upper(cc) = 'NZ'"},
      {"#1=america/lo AND #1<>America/Los_", "substr(upper(zone), 1, 10) = 'AMERICA/LO' AND "
                                            "substr(upper(zone), 1, 12) <> 'AMERICA/LOS_'"},
      {"[SCAN]#1=_", "instr(zone, '_') > 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    ZoneSession s;
    // ZONE chosen from the short menu, the query, then N through the selection.
    const Outcome o = s.Follow("STARTUP", "AZONE<Enter><Enter>" + Typing(c.query) + "<Enter>NNN");
    ASSERT_EQ(o.kind, Outcome::kKeysOut);
    EXPECT_EQ(s.cb().QueryText, Upper(c.query));
    const Zones want = Sqlite(c.sql);
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(s.Cli(c.query), want);
    Zones browsed = s.Browsed(o);
    browsed.resize(std::min(browsed.size(), want.size()));
    EXPECT_EQ(browsed, want);
    EXPECT_EQ(s.cb().SelectedRecords.size(), want.size());
  }
}

TEST(UnderscoreValues, TheEntryAreasAndFindKeepTheCharacter) {
  ZoneSession s;
  // An add typed with "_"; a change that passes over a value holding "_";
  // a find by a key that ends in "_".
  s.Follow("STARTUP",
           "AZONE<Enter><Enter><Enter>"
           "AAsia/Ho_Chi_Minh<Enter>VN<End>"
           "FAmerica/Los_<Enter>C<Enter>US<End>");
  const Zones stored = s.Stored();
  EXPECT_NE(std::find(stored.begin(), stored.end(), "ASIA/HO_CHI_MINH"), stored.end());
  EXPECT_NE(std::find(stored.begin(), stored.end(), "AMERICA/LOS_ANGELES"), stored.end());
  EXPECT_EQ(std::find(stored.begin(), stored.end(), "AMERICA/LOS ANGELES"), stored.end());
  // Find shows AMERICA/LOS_ANGELES, not AMERICA/LOSANGELES (which sorts first;
  // the import upper-cases as data entry does).
  EXPECT_GE(s.WaitsShowing(3, 3, "ZONE:AMERICA/LOS_ANGELES_"), 1);
}

TEST(UnderscoreValues, TheLookUpFindsAKeyThatEndsInTheCharacter) {
  ZoneSession s;
  // From CUSTOMER's data entry, ZONE looked up and found by key.
  s.Follow("STARTUP", "ACUSTOMER<Enter><Enter><Enter>LZONE<Enter><Enter>SAmerica/Los_<Enter>");
  EXPECT_GE(s.WaitsShowing("ZONE:AMERICA/LOS_ANGELES"), 1);
  EXPECT_EQ(s.WaitsShowing("ZONE:AMERICA/LOSANGELES"), 0);
}

TEST(UnderscoreValues, AnUpdatePatternPutsItsUnderscoreIn) {
  ZoneSession s;
  // Every NZ zone: "*******_" replaces the eighth character of ZONE.
  s.Follow("STARTUP", "AZONE<Enter><Enter>#2=NZ<Enter>U*******_<End><Enter>");
  EXPECT_EQ(s.WaitsShowing(22, 2, " 2  RECORDS UPDATED"), 1);
  const Zones stored = s.Stored();
  EXPECT_NE(std::find(stored.begin(), stored.end(), "PACIFIC_AUCKLAND"), stored.end());
  EXPECT_NE(std::find(stored.begin(), stored.end(), "PACIFIC_CHATHAM"), stored.end());
}

}  // namespace
}  // namespace orbit::testing
