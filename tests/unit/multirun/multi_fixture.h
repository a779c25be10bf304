// A file family with two key fields on drive B, a hand-built encoded query
// and the routines of a multi-record run.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/index_log.h"
#include "multirun/multi_run.h"
#include "query/query_eval.h"
#include "tests/unit/datafile/datafile_fixture.h"
#include "tests/unit/program_rig.h"

namespace orbit::testing::multi_tests {

using datafile_tests::DataFileFixture;
using datafile_tests::FieldSpec;
using datafile_tests::Pad;

// Fields: 1 CODE (key, 6), 2 NAME (12), 3 CITY (key, 8), 4 AMOUNT (numeric, 6).
class MultiFixture : public DataFileFixture {
 protected:
  void DefineCustomers() {
    Define({{6, true}, {12, false}, {8, true}, {6, false}});
    cb().FieldEditSpec(4) = std::string(1, static_cast<char>(35 + 6)) + "Q";
  }

  std::string Record(const std::vector<std::string>& values) {
    std::string r;
    for (int f = 1, v = 0; f <= cb().FieldTotal; ++f) {
      int len = cb().FieldTable(f, kDataLength);
      if (len <= 0) continue;
      std::string s = v < static_cast<int>(values.size()) ? values[static_cast<size_t>(v)] : "";
      ++v;
      r += Pad(s, static_cast<size_t>(len));
    }
    return r;
  }

  void AddRecords(const std::vector<std::vector<std::string>>& rows) {
    for (const auto& row : rows)
      ASSERT_EQ(AddRecord(rt(), Record(row), nullptr, quiet), kIndexOk) << message;
  }

  // For runs of the programs: every program registered, program and
  // administration files on A, data on B, the keyword names of rows 40 and
  // 14, and the screen at every wait kept in `waits`.
  void ProgramSetUp() {
    RegisterAllPrograms();
    cb().ProgramDrive = "A:";
    cb().AdminDrive = "A:";
    cb().DataDriveLetter = "B";
    cb().KeywordTable(40, 2) = "UPDATE_ALL     ";
    cb().KeywordTable(14, 2) = "DELETE_ALL     ";
    env.con.SetWaitHook([this](const Screen& s) { waits.push_back(s); });
  }
  std::vector<Screen> waits;

  // The five customers in a family with two key fields (CODE and CITY),
  // or one (CODE); the family closed.
  void BuildCustomers(bool two_keys = true) {
    if (two_keys) DefineCustomers();
    else Define({{6, true}, {12, false}, {8, false}, {6, false}});
    Create();
    AddFiveCustomers();
    CloseFamily(rt());
  }

  // Five records C001-C005 (cities BOSTON, DENVER, BOSTON, AUSTIN, BOSTON;
  // amounts 100-500), saved.
  void AddFiveCustomers() {
    AddRecords({{"C001", "ALPHA", "BOSTON", "100"},
                {"C002", "BRAVO", "DENVER", "200"},
                {"C003", "CHARLIE", "BOSTON", "300"},
                {"C004", "DELTA", "AUSTIN", "400"},
                {"C005", "ECHO", "BOSTON", "500"}});
    ASSERT_EQ(SaveFamily(rt(), quiet), kIndexOk);
  }

  // Runs `part` (a program, a set-up) on the keys: the program it chained,
  // "(returned)", "(keys exhausted)" or "(session end)".
  std::string ChainedOn(std::string_view keys, const std::function<void()>& part) {
    EXPECT_TRUE(env.Keys(keys));
    const Outcome o = CatchEnd(part);
    switch (o.kind) {
      case Outcome::kChain: return o.program;
      case Outcome::kKeysOut: return "(keys exhausted)";
      case Outcome::kEnd: return "(session end)";
      default: return "(returned)";
    }
  }
  // The registered program `name` as the host runs it.
  std::string RunNamed(const std::string& name, std::string_view keys = "<Enter>") {
    return ChainedOn(keys, [&] { RunProgram(rt(), *FindProgram(name)); });
  }

  // One condition: field `field` (alphanumeric, or numeric when the field
  // is) against a literal.
  void Query(int field, int op, const std::string& literal) {
    cb().QueryText = "#" + std::to_string(field) + "?" + literal;
    cb().LiteralPool = literal;
    SetCondition(1, field, op, 1, static_cast<int>(literal.size()));
    cb().QuerySets(1, 1) = 1;
    cb().SetLength(1) = 1;
  }
  // Two conditions joined by AND (11) or OR (12).
  void Query2(int f1, int op1, const std::string& l1, int connective, int f2, int op2,
              const std::string& l2) {
    cb().QueryText = "two conditions";
    cb().LiteralPool = l1 + l2;
    SetCondition(1, f1, op1, 1, static_cast<int>(l1.size()));
    SetCondition(2, f2, op2, static_cast<int>(l1.size()) + 1, static_cast<int>(l2.size()));
    cb().QuerySets(1, 1) = 1;
    cb().QuerySets(1, 2) = static_cast<int16_t>(connective);
    cb().QuerySets(1, 3) = 2;
    cb().SetLength(1) = 3;
  }
  void NoQuery() { cb().QueryText.clear(); }
  void SetCondition(int k, int field, int op, int start, int length) {
    const bool numeric = cb().FieldEditSpec(field).size() >= 2 &&
                         cb().NumericTypeCodes.find(cb().FieldEditSpec(field)[1]) != std::string::npos;
    cb().QueryConditions(k, kLeftType) = numeric ? 2 : 1;
    cb().QueryConditions(k, kLeftRef) = static_cast<int16_t>(field);
    cb().QueryConditions(k, kLeftLength) = cb().FieldTable(field, kDataLength);
    cb().QueryConditions(k, kOperator) = static_cast<int16_t>(op);
    cb().QueryConditions(k, kRightType) = 4;
    cb().QueryConditions(k, kRightRef) = static_cast<int16_t>(start);
    cb().QueryConditions(k, kRightLength) = static_cast<int16_t>(length);
  }

  // A run on the open family with the index log on channel 2. Returns the
  // result of FinishScan; `run` keeps the counts.
  int RunMulti(int operation, std::vector<std::pair<int, std::string>> patterns = {},
               KeyLook look = {}) {
    cb().MultiOperation = static_cast<int16_t>(operation);
    for (int f = 1; f <= kMaxFieldsCapacity; ++f) cb().UpdateValue(f).clear();
    for (auto& [f, u] : patterns) cb().UpdateValue(f) = u;
    if (cb().IndexPosition < 1) cb().IndexPosition = 1;
    cb().IndexLogUsed = 0;
    EXPECT_EQ(OpenIndexLog(rt()), 0);
    MultiRunOptions o;
    o.access = quiet;
    o.look = std::move(look);
    int result = -100;
    if (PrepareMultiRun(cb(), run)) {
      ScanRecords(rt(), run, o);
      result = FinishScan(rt(), run, o);
    }
    rt().files.Close(kIndexLogChannel);
    return result;
  }

  std::vector<IndexChange> LogChanges() {
    std::vector<IndexChange> changes;
    std::string why;
    EXPECT_TRUE(ParseIndexLog(env.ReadHost("B/CUST.LOG"), EntryLength(cb()) - 2, changes,
                              nullptr, &why))
        << why;
    return changes;
  }

  // Opens the family again after a run and gives its records in index order.
  std::vector<std::string> Records() {
    std::vector<std::string> out;
    if (OpenFamily(rt(), quiet) != kIndexOk) return out;
    std::vector<IndexEntry> entries;
    EXPECT_EQ(ReadAllEntries(rt(), entries, quiet), kIndexOk);
    for (const auto& e : entries) {
      std::string rec;
      EXPECT_EQ(ReadDataRecord(rt(), e.record, rec, quiet), kIndexOk);
      out.push_back(rec);
    }
    CloseFamily(rt());
    return out;
  }

  void ExpectSound() {
    std::vector<std::string> faults = CheckFamily(rt());
    EXPECT_TRUE(faults.empty()) << faults.front();
  }

  MultiRun run;
};

}  // namespace orbit::testing::multi_tests
