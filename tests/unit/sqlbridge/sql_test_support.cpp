/*
 * Gives the SQL tests their surroundings: a home copied from a template, databases of the engine
 * under test, and helpers that run the tool and read tables back. NewDatabase hands out a target,
 * which TargetArgs turns into options for Tool and Rows opens for reading. Rows passes its cells
 * through CellText, so that expectations can be plain strings.
 */
#include "tests/unit/sqlbridge/sql_test_support.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "tools/sql_tool.h"

namespace fs = std::filesystem;

namespace orbit::testing {

std::string TestServer() {
  const char* pg = std::getenv("ORBIT_TEST_PG");
  // An unset and an empty variable count alike. ADD_FAILURE only records the failure, so the
  // caller still gets a string and runs on.
  if (!pg || !*pg) {
    ADD_FAILURE() << "no test server: run through scripts/with_postgres.sh (ctest runs these "
                     "tests as sql_postgres)";
    return {};
  }
  return pg;
}

std::string CellText(const SqlCell& c) {
  return c.kind == SqlCell::kNull ? "<null>" : CellValueText(c);
}

void SqlHomeTest::SetUp() {
  fs::copy(ORBIT_TEST_HOME_TEMPLATE, Home(), fs::copy_options::recursive);
  fs::remove(Home() / ".built");
}

SqlTarget SqlHomeTest::NewDatabase() {
  // Shared by the tests of one process; with the process id it keeps names apart between processes
  // on one server, such as t4711_1 and t4711_2.
  static int count = 0;
  const std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(++count);
  if (GetParam() == Engine::kSqlite) return {SqlKind::kSqlite, (dir.path() / (name + ".db")).string()};
  const std::string server = TestServer();
  PGconn* c = PQconnectdb(server.c_str());
  EXPECT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
  // The name is a small t, digits and an underscore, so it needs no quoting and the server does
  // not fold it to another case.
  PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
  EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
  PQclear(r);
  PQfinish(c);
  // Appending works for a connection string of keyword=value pairs, not for a URI.
  return {SqlKind::kPostgres, server + " dbname=" + name};
}

std::unique_ptr<HomeSession> SqlHomeTest::Session() const {
  auto s = std::make_unique<HomeSession>(Home());
  s->ReadParameters();
  return s;
}

std::vector<std::string> SqlHomeTest::TargetArgs(const SqlTarget& t) const {
  switch (t.kind) {
    case SqlKind::kSqlite: return {"--sqlite", t.where};
    case SqlKind::kPostgres: return {"--postgres", t.where};
    case SqlKind::kScript: return {"--script", t.where};
  }
  return {};
}

int SqlHomeTest::Tool(std::vector<std::string> args, std::string* out, std::string* err) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // Both captures are fetched below even when the caller wants neither: gtest allows one capture
  // of a stream at a time.
  const int r = SqlToolMain(args);
  const std::string o = ::testing::internal::GetCapturedStdout();
  const std::string e = ::testing::internal::GetCapturedStderr();
  if (out) *out = o;
  if (err) *err = e;
  return r;
}

std::map<std::string, std::string> SqlHomeTest::Files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

std::vector<std::vector<std::string>> SqlHomeTest::Rows(const SqlTarget& t, const std::string& sql) {
  std::string error;
  std::unique_ptr<SqlReader> rd = OpenSqlReader(t, 1000, &error);
  EXPECT_TRUE(rd) << error;
  std::vector<std::vector<std::string>> out;
  // EXPECT_TRUE does not leave the function, so a reader that failed to open must not be used
  // further down.
  if (!rd) return out;
  std::vector<std::vector<SqlCell>> rows;
  EXPECT_EQ(rd->Query(sql, &rows), 0) << rd->error() << "\n" << sql;
  for (const auto& row : rows) {
    std::vector<std::string> r;
    for (const SqlCell& c : row) r.push_back(CellText(c));
    out.push_back(r);
  }
  return out;
}

}  // namespace orbit::testing
