// Homes and databases for the tests of the way out to SQL: a copy of the
// default installation, an SQLite file in the test's folder or a new
// database on the test command's PostgreSQL server (ORBIT_TEST_PG, set by
// scripts/with_postgres.sh; ctest runs the Postgres tests as sql_postgres).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sqlbridge/sql_database.h"
#include "tests/unit/test_support.h"
#include "tools/tool_session.h"

namespace orbit::testing {

enum class Engine { kSqlite, kPostgres };

inline std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::kSqlite ? "Sqlite" : "Postgres";
}

// The test server's connection string; the test fails without one.
std::string TestServer();

class SqlHomeTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override;
  std::filesystem::path Home() const { return dir.path() / "home"; }
  // A new, empty database of the test's engine.
  SqlTarget NewDatabase();
  // A runtime over the home, its parameters read.
  std::unique_ptr<HomeSession> Session() const;
  // `orbit sql ARGS...`: the exit status; standard output and error in
  // *out and *err.
  int Tool(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr);
  // The target as `orbit sql` takes it ("--sqlite FILE", "--postgres ...").
  std::vector<std::string> TargetArgs(const SqlTarget& t) const;
  // Every file of a drive folder of a home, by name.
  static std::map<std::string, std::string> Files(const std::filesystem::path& folder);
  // Rows of a query as texts (NULL as "<null>").
  std::vector<std::vector<std::string>> Rows(const SqlTarget& t, const std::string& sql);

  TempDir dir;
};

// A cell as text: "<null>", or the number or text.
std::string CellText(const SqlCell& c);

}  // namespace orbit::testing
