// Multi-record update and delete end to end on the DEMO application: from
// the data-entry screen of PANUPDT (after a query) through the set-up and
// PANMULTI's run to the count message and the program after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "tests/unit/siblings/entry_session.h"
#include "tools/file_tool.h"

namespace orbit::testing {
namespace {

using Chain = std::vector<std::string>;

// CUSTOMER chosen from the short menu, then a query (CITY is entry 6,
// CUSTOMER NO entry 2), up to PANUPDT's prompt.
std::string WithQuery(const std::string& query) {
  return "ACUSTOMER<Enter><Enter>" + query + "<Enter>";
}

// The session's files are closed first: the keys ran out in a program that
// holds the family open (and its lock).
std::string Export(EntrySession& s) {
  s.env.rt.files.CloseAll();
  std::ostringstream out;
  std::string error;
  EXPECT_EQ(ExportCsv(s.env.Host("C/CUSTOMER.SCR"), out, &error), 0) << error;
  return out.str();
}

int Lines(const std::string& text, const std::string& with = "") {
  int n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(with) != std::string::npos) ++n;
  return n;
}

// Records whose NAME (the second column) begins with `prefix`.
int NamesStartingWith(const std::string& text, const std::string& prefix) {
  int n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t comma = line.find(',');
    if (comma != std::string::npos && line.compare(comma + 1, prefix.size(), prefix) == 0) ++n;
  }
  return n;
}

// The program chained after `program`, "" when it was not chained.
std::string After(const EntrySession& s, const std::string& program) {
  auto it = std::find(s.chained.begin(), s.chained.end(), program);
  return it == s.chained.end() || it + 1 == s.chained.end() ? "" : *(it + 1);
}

void ExpectConsistent(EntrySession& s) {
  s.env.rt.files.CloseAll();
  std::vector<std::string> faults;
  std::string error;
  EXPECT_EQ(CheckFamilyFiles(s.env.Host("C/CUSTOMER.SCR"), &faults, &error), 0) << error;
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

TEST(MultiEntry, UpdateOfTheSelectedRecordsFromTheDataEntryScreen) {
  EntrySession s;
  // U, CUSTOMER NO left alone, "**X" into NAME, End; a key after the count.
  Outcome o = s.Follow("STARTUP", WithQuery("#6=OAKFORD") + "U<Enter>**X<End><Enter>");
  ASSERT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(s.chained, (Chain{"ORBIT1", "PANMAIN", "PANQRY", "PANUPDT", "PANMULTI", "PANUPDT"}));
  // The pattern stood in NAME's entry area while the run was prepared.
  EXPECT_GE(s.WaitsShowing(6, 3, "NAME:**X___"), 1);
  // The count on the prompt row (a screen with one key field: no PANINDEX).
  EXPECT_EQ(s.WaitsShowing(22, 2, " 5  RECORDS UPDATED"), 1);
  const std::string out = Export(s);
  EXPECT_EQ(Lines(out, ",OAKFORD,"), 5);
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.find(",OAKFORD,") != std::string::npos) { EXPECT_EQ(line[9], 'X') << line; }
  ExpectConsistent(s);
}

TEST(MultiEntry, DeleteAsksWithTheNumberOfSelectedRecords) {
  EntrySession s;
  Outcome o = s.Follow("STARTUP", WithQuery("#6=OAKFORD") + "XNXY<Enter>");
  ASSERT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(s.chained, (Chain{"ORBIT1", "PANMAIN", "PANQRY", "PANUPDT", "PANMULTI", "PANUPDT"}));
  EXPECT_EQ(s.WaitsShowing(22, 2, "DO YOU WANT TO DELETE THE 5 SELECTED RECORDS ? (Y/N)"), 2);
  EXPECT_EQ(s.WaitsShowing(22, 2, " 5  RECORDS DELETED"), 1);
  const std::string out = Export(s);
  EXPECT_EQ(Lines(out, ",OAKFORD,"), 0);
  EXPECT_EQ(Lines(out), 1 + 295);
  ExpectConsistent(s);
}

TEST(MultiEntry, DeleteOfEveryRecord) {
  EntrySession s;
  Outcome o = s.Follow("STARTUP", WithQuery("#2>0") + "XY<Enter>");
  ASSERT_EQ(o.kind, Outcome::kKeysOut);
  EXPECT_EQ(s.WaitsShowing(22, 2, "DO YOU WANT TO DELETE THE 300 SELECTED RECORDS ? (Y/N)"), 1);
  EXPECT_EQ(s.WaitsShowing(22, 2, " 300  RECORDS DELETED"), 1);
  EXPECT_EQ(s.chained.back(), "PANUPDT");
  EXPECT_EQ(Lines(Export(s)), 1);  // the title row only
  ExpectConsistent(s);
}

TEST(MultiEntry, AfterTheRunTheSelectionIsBuiltAnewFromTheFiles) {
  struct Case {
    const char* what;
    const char* keys;      // after the query, on PANUPDT's prompt
    const char* position;  // the top row after the run
    int oakford;           // OAKFORD records left
  } cases[] = {
      // The deleted records are not browsed; D finds no record to delete.
      {"delete", "XY<Enter>D", " 0 RECORDS SELECTED ", 0},
      // An update that takes the records out of the query.
      {"update out", "U<Enter><Enter><Enter><Enter>ZZ<End><Enter>", " 0 RECORDS SELECTED ", 0},
      // An update that keeps them: the first of the five, read anew.
      {"update in", "U<Enter>**X<End><Enter>", " RECORD 1 OF 5 SELECTED ", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EntrySession s;
    s.Follow("STARTUP", WithQuery("#6=OAKFORD") + "N" + c.keys);
    EXPECT_EQ(s.chained.back(), "PANUPDT");
    const Screen& last = s.Last();
    const std::string top = ProgramRig::At(last, 1, 80 - 1 - static_cast<int>(std::strlen(c.position)),
                                           static_cast<int>(std::strlen(c.position)));
    EXPECT_EQ(top, c.position) << ProgramRig::Text(last);
    EXPECT_EQ(s.cb().SelectedRecords.size(), static_cast<size_t>(c.oakford));
    if (c.oakford > 0) {
      EXPECT_EQ(ProgramRig::At(last, 10, 3, 12), "CITY:OAKFORD");
      EXPECT_EQ(ProgramRig::At(last, 6, 8, 3).substr(2), "X");
    }
    EXPECT_EQ(Lines(Export(s), ",OAKFORD,"), c.oakford);
  }
  // After the delete, D had no record shown to delete.
  EntrySession s;
  s.Follow("STARTUP", WithQuery("#6=OAKFORD") + "XY<Enter>D");
  EXPECT_EQ(s.WaitsShowing(22, 2, "32-NO RECORD IS SHOWN"), 1);
  EXPECT_EQ(Lines(Export(s)), 1 + 295);
}

TEST(MultiEntry, AnUpdateWithoutPatternsHasNothingToDo) {
  EntrySession s;
  s.Follow("STARTUP", WithQuery("#6=OAKFORD") + "U<End>");
  EXPECT_EQ(After(s, "PANMULTI"), "PANQRY");
  EXPECT_EQ(s.WaitsShowing("RECORDS UPDATED"), 0);
  EXPECT_EQ(Lines(Export(s), ",OAKFORD,"), 5);
}

TEST(MultiEntry, F1DuringTheRunStopsItAndEndsInTheQueryProgram) {
  EntrySession s;
  // Every record (no query); F1 is seen at the third record looked at.
  s.env.con.AddPolledKey(3, Key::Ext(scan::kF1));
  s.Follow("STARTUP", "ACUSTOMER<Enter><Enter><Enter>U<Enter>Z<End><Enter>");
  EXPECT_EQ(After(s, "PANMULTI"), "PANQRY");
  EXPECT_EQ(s.WaitsShowing(22, 2, " 2  RECORDS UPDATED"), 1);
  EXPECT_EQ(NamesStartingWith(Export(s), "Z"), 2);
  ExpectConsistent(s);
}

}  // namespace
}  // namespace orbit::testing
