// The databases of the way out to SQL: an SQLite database file (through
// libsqlite3), a PostgreSQL database (through libpq, by a connection
// string) and a script of SQL text that both the sqlite3 shell and psql
// read.
//
// A writer works in one transaction: nothing it wrote is the database's
// before Commit, and a writer that goes without Commit leaves the database
// as it was (a script is written beside its file and takes the file's name
// at Commit). Statements are made by the caller with every name quoted
// (QuoteIdentifier); values are parameters ($1, $2, ...), bound by SQLite,
// sent apart from the statement by PostgreSQL (PQexecParams), written as
// quoted literals in a script. Rows go to SQLite as a prepared INSERT, to
// PostgreSQL as COPY data, to a script as INSERT statements.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sqlbridge/sql_text.h"

namespace orbit {

enum class SqlKind { kSqlite, kPostgres, kScript };

struct SqlTarget {
  SqlKind kind = SqlKind::kSqlite;
  // The SQLite database or the script (a host path), or the PostgreSQL
  // connection string ("host=... dbname=..." or "postgresql://...").
  std::string where;
  // How messages name it: the file, or the connection without a password.
  std::string Shown() const;
};

// A PostgreSQL connection string as messages show it: its settings
// without any password ("host=/tmp/pg dbname=shop user=anna").
std::string ConnectionShown(std::string_view conninfo);
// `text` with every password of the connection string replaced by
// "********".
std::string WithoutPassword(std::string text, std::string_view conninfo);

// Column types; the same words in SQLite and PostgreSQL.
enum class SqlType { kInteger, kNumeric, kText };
const char* SqlTypeName(SqlType type);

// The reason of a database's last failure.
class SqlFaults {
 public:
  const std::string& error() const { return error_; }

 protected:
  int Fail(std::string why) {
    error_ = std::move(why);
    return 1;
  }
  std::string error_;
};

// A database being written. Each call returns 0, or 1 with the reason in
// error().
class SqlWriter : public SqlFaults {
 public:
  virtual ~SqlWriter() = default;
  // A statement (names quoted, no values in its text); `params` are bound
  // to $1, $2, ... as texts. Without parameters it may be several,
  // separated by semicolons.
  virtual int Execute(const std::string& sql, const std::vector<std::string>& params = {}) = 0;
  // The rows of a table made before: the columns filled (quoted names) and
  // their types, then each row's cells in that order. A kNumeric column
  // takes a kText cell holding a normalized number (WrittenNumber).
  virtual int BeginRows(const std::string& table, const std::vector<std::string>& columns,
                        const std::vector<SqlType>& types) = 0;
  virtual int Row(const std::vector<SqlCell>& cells) = 0;
  virtual int EndRows() = 0;
  virtual int Commit() = 0;
};

// Starts loading the client library of the target's database (libpq for
// PostgreSQL) in the background, so that the first connection does not
// wait for it: for a command that reads an installation before it
// connects.
void PrepareSqlClient(const SqlTarget& target);

// Opens the target for writing and begins the transaction: an SQLite file
// is made when there is none, a script is written anew. `busy_ms`: how long
// SQLite waits for another writer. Null, with the reason in *error, when
// it cannot be opened or reached.
std::unique_ptr<SqlWriter> OpenSqlWriter(const SqlTarget& target, int busy_ms, std::string* error);

// A database being read. Each call returns 0, kSqlMissing (Columns: no such
// table or view) or 1 with the reason in error().
constexpr int kSqlMissing = 2;
class SqlReader : public SqlFaults {
 public:
  virtual ~SqlReader() = default;
  // The column names of a table or view.
  virtual int Columns(const std::string& table, std::vector<std::string>* columns) = 0;
  // Every row of a query made here (names quoted, no values in its text).
  virtual int Query(const std::string& sql, std::vector<std::vector<SqlCell>>* rows) = 0;
  // Names of tables and views that differ from `table` only in the case of
  // their letters (PostgreSQL's quoted names are case-sensitive).
  virtual std::vector<std::string> SimilarNames(const std::string& table) { (void)table; return {}; }
};

// Opens an SQLite file (which must exist) or a PostgreSQL database for
// reading. Null with the reason in *error.
std::unique_ptr<SqlReader> OpenSqlReader(const SqlTarget& target, int busy_ms, std::string* error);

}  // namespace orbit
