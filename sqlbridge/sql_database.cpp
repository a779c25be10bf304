#include "sqlbridge/sql_database.h"

#include <dlfcn.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "common/text.h"

namespace fs = std::filesystem;

namespace orbit {

namespace {

// libpq, loaded when a PostgreSQL database is first used: its own
// libraries (TLS, Kerberos, LDAP) would cost every start of orbit some
// milliseconds, and a program of the family that never reaches a server
// has no need of them.
#define ORBIT_LIBPQ_FUNCTIONS(X)                                                              \
  X(PQclear) X(PQconnectdbParams) X(PQconninfoFree) X(PQconninfoParse) X(PQerrorMessage)     \
  X(PQexec) X(PQexecParams) X(PQfinish) X(PQfname) X(PQfreemem) X(PQgetResult)               \
  X(PQgetisnull) X(PQgetlength) X(PQgetvalue) X(PQnfields) X(PQntuples) X(PQputCopyData)     \
  X(PQputCopyEnd) X(PQresultErrorField) X(PQresultStatus) X(PQsetNoticeProcessor) X(PQstatus)

struct Libpq {
#define ORBIT_LIBPQ_MEMBER(f) decltype(&::f) f = nullptr;
  ORBIT_LIBPQ_FUNCTIONS(ORBIT_LIBPQ_MEMBER)
#undef ORBIT_LIBPQ_MEMBER
  bool loaded = false;
  std::string error;
};

const Libpq& Pq() {
  static const Libpq pq = [] {
    Libpq l;
    void* handle = dlopen("libpq.so.5", RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
      l.error = "PostgreSQL's client library libpq.so.5 cannot be loaded (the package libpq5)";
      return l;
    }
    bool all = true;
#define ORBIT_LIBPQ_LOAD(f)                                              \
  l.f = reinterpret_cast<decltype(&::f)>(dlsym(handle, #f));             \
  all = all && l.f != nullptr;
    ORBIT_LIBPQ_FUNCTIONS(ORBIT_LIBPQ_LOAD)
#undef ORBIT_LIBPQ_LOAD
    l.loaded = all;
    if (!all) l.error = "PostgreSQL's client library libpq.so.5 is too old";
    return l;
  }();
  return pq;
}

// A message of several lines as one ("connection ... failed: No such file
// or directory Is the server running ...?").
std::string OneLine(const std::string& text) {
  std::string out, line;
  auto flush = [&] {
    const std::string_view words = WithoutOuterBlanksView(line);
    if (!words.empty()) {
      if (!out.empty()) out += ' ';
      out += words;
    }
    line.clear();
  };
  for (char c : text) {
    if (c == '\n' || c == '\r') flush();
    else line += c == '\t' ? ' ' : c;
  }
  flush();
  return out;
}

// True for a number as ReadWrittenNumber normalizes it: "-12.50", "7".
bool IsNormalizedNumber(std::string_view n) {
  size_t i = n.size() > 1 && n[0] == '-' ? 1 : 0;
  const size_t digits = i;
  while (i < n.size() && n[i] >= '0' && n[i] <= '9') ++i;
  if (i == digits) return false;
  if (i == n.size()) return true;
  if (n[i++] != '.' || i == n.size()) return false;
  while (i < n.size() && n[i] >= '0' && n[i] <= '9') ++i;
  return i == n.size();
}

// Passwords a connection string may hold: the password setting as libpq
// reads it, and whatever looks like one when the string cannot be read.
std::vector<std::string> PasswordsOf(std::string_view conninfo) {
  std::vector<std::string> found;
  char* err = nullptr;
  if (PQconninfoOption* opts =
          Pq().loaded ? Pq().PQconninfoParse(std::string(conninfo).c_str(), &err) : nullptr) {
    for (PQconninfoOption* o = opts; o->keyword; ++o)
      if (std::string_view(o->keyword) == "password" && o->val && *o->val) found.push_back(o->val);
    Pq().PQconninfoFree(opts);
  }
  if (err) Pq().PQfreemem(err);
  // "password=secret" and "postgresql://user:secret@host".
  for (size_t at = conninfo.find("password"); at != std::string_view::npos;
       at = conninfo.find("password", at + 1)) {
    size_t v = conninfo.find_first_not_of(" =", at + 8);
    if (v == std::string_view::npos) break;
    const bool quoted = conninfo[v] == '\'';
    if (quoted) ++v;
    const size_t end = conninfo.find_first_of(quoted ? "'" : " &", v);
    found.emplace_back(conninfo.substr(v, end == std::string_view::npos ? end : end - v));
  }
  const size_t scheme = conninfo.find("://");
  if (scheme != std::string_view::npos) {
    const size_t at = conninfo.find('@', scheme);
    const size_t colon = conninfo.find(':', scheme + 3);
    if (at != std::string_view::npos && colon != std::string_view::npos && colon < at)
      found.emplace_back(conninfo.substr(colon + 1, at - colon - 1));
  }
  return found;
}

}  // namespace

std::string WithoutPassword(std::string text, std::string_view conninfo) {
  for (const std::string& p : PasswordsOf(conninfo)) {
    if (p.empty()) continue;
    for (size_t at = text.find(p); at != std::string::npos; at = text.find(p, at))
      text.replace(at, p.size(), "********");
  }
  return text;
}

std::string ConnectionShown(std::string_view conninfo) {
  if (!Pq().loaded) return WithoutPassword(std::string(conninfo), conninfo);
  char* err = nullptr;
  PQconninfoOption* opts = Pq().PQconninfoParse(std::string(conninfo).c_str(), &err);
  if (err) Pq().PQfreemem(err);
  if (!opts) return "(a connection string that cannot be read)";
  std::string shown;
  for (PQconninfoOption* o = opts; o->keyword; ++o) {
    if (!o->val || !*o->val || std::string_view(o->keyword) == "password") continue;
    std::string v = o->val;
    if (v.find_first_of(" '\\") != std::string::npos || v.empty()) {
      std::string q = "'";
      for (char c : v) {
        if (c == '\'' || c == '\\') q += '\\';
        q += c;
      }
      v = q + "'";
    }
    shown += (shown.empty() ? "" : " ") + std::string(o->keyword) + "=" + v;
  }
  Pq().PQconninfoFree(opts);
  return WithoutPassword(shown.empty() ? "(the default connection)" : shown, conninfo);
}

std::string SqlTarget::Shown() const {
  return kind == SqlKind::kPostgres ? "PostgreSQL " + ConnectionShown(where) : where;
}

const char* SqlTypeName(SqlType type) {
  switch (type) {
    case SqlType::kInteger: return "INTEGER";
    case SqlType::kNumeric: return "NUMERIC";
    case SqlType::kText: return "TEXT";
  }
  return "TEXT";
}

namespace {

// ---- SQLite -----------------------------------------------------------------

std::string SqliteError(sqlite3* db) { return OneLine(db ? sqlite3_errmsg(db) : "out of memory"); }

class SqliteWriter : public SqlWriter {
 public:
  ~SqliteWriter() override {
    if (insert_) sqlite3_finalize(insert_);
    if (db_ && in_transaction_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (db_) sqlite3_close(db_);
  }
  int Open(const std::string& file, int busy_ms) {
    if (sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
      return Fail("cannot open " + file + ": " + SqliteError(db_));
    sqlite3_busy_timeout(db_, busy_ms);
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
      return Fail(file + ": " + SqliteError(db_));
    in_transaction_ = true;
    return 0;
  }
  // One statement with parameters, or several without, one after another.
  int Execute(const std::string& sql, const std::vector<std::string>& params) override {
    const char* next = sql.c_str();
    const char* end = next + sql.size();
    while (next < end) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db_, next, static_cast<int>(end - next), &st, &next) != SQLITE_OK)
        return Fail(SqliteError(db_));
      if (!st) continue;  // blanks or a lone semicolon
      for (size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(st, static_cast<int>(i + 1), params[i].data(),
                          static_cast<int>(params[i].size()), SQLITE_STATIC);
      int r;
      while ((r = sqlite3_step(st)) == SQLITE_ROW) {
      }
      sqlite3_finalize(st);
      if (r != SQLITE_DONE) return Fail(SqliteError(db_));
    }
    return 0;
  }
  int BeginRows(const std::string& table, const std::vector<std::string>& columns,
                const std::vector<SqlType>& types) override {
    std::string sql = "INSERT INTO " + table + " (";
    std::string marks;
    for (size_t i = 0; i < columns.size(); ++i) {
      sql += (i ? ", " : "") + columns[i];
      marks += (i ? ", ?" : "?");
    }
    sql += ") VALUES (" + marks + ")";
    types_ = types;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &insert_, nullptr) !=
        SQLITE_OK)
      return Fail(SqliteError(db_));
    return 0;
  }
  int Row(const std::vector<SqlCell>& cells) override {
    for (size_t i = 0; i < cells.size(); ++i) {
      const int k = static_cast<int>(i + 1);
      const SqlCell& c = cells[i];
      switch (c.kind) {
        case SqlCell::kNull: sqlite3_bind_null(insert_, k); break;
        case SqlCell::kInteger: sqlite3_bind_int64(insert_, k, c.integer); break;
        case SqlCell::kReal: sqlite3_bind_double(insert_, k, c.real); break;
        case SqlCell::kText:
          if (i < types_.size() && types_[i] == SqlType::kNumeric) {
            BindNumber(k, c.Text());
          } else {
            const std::string_view t = c.Text();
            sqlite3_bind_text(insert_, k, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
          }
          break;
      }
    }
    const int r = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    return r == SQLITE_DONE ? 0 : Fail(SqliteError(db_));
  }
  int EndRows() override {
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    return 0;
  }
  int Commit() override {
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      return Fail(SqliteError(db_));
    in_transaction_ = false;
    return 0;
  }

 private:
  // A normalized number: an integer when it has no point and fits, else a
  // real (NUMERIC affinity keeps a whole real as an integer).
  void BindNumber(int k, std::string_view n) {
    const char* end = n.data() + n.size();
    if (n.find('.') == std::string_view::npos) {
      int64_t v = 0;
      auto r = std::from_chars(n.data(), end, v);
      if (r.ec == std::errc() && r.ptr == end) {
        sqlite3_bind_int64(insert_, k, v);
        return;
      }
    }
    double d = 0;
    std::from_chars(n.data(), end, d);
    sqlite3_bind_double(insert_, k, d);
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  std::vector<SqlType> types_;
  bool in_transaction_ = false;
};

SqlCell SqliteCell(sqlite3_stmt* st, int i) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL: return SqlCell::Null();
    case SQLITE_INTEGER: return SqlCell::Integer(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT: return SqlCell::Real(sqlite3_column_double(st, i));
    default: {
      const unsigned char* t = sqlite3_column_text(st, i);
      return SqlCell::Text(t ? std::string(reinterpret_cast<const char*>(t),
                                           static_cast<size_t>(sqlite3_column_bytes(st, i)))
                             : std::string());
    }
  }
}

class SqliteReader : public SqlReader {
 public:
  ~SqliteReader() override {
    if (db_) sqlite3_close(db_);
  }
  int Open(const std::string& file, int busy_ms) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      return Fail("cannot open " + file + ": " + SqliteError(db_));
    sqlite3_busy_timeout(db_, busy_ms);
    // A file that is no database says so at the first statement.
    sqlite3_stmt* st = nullptr;
    const int r = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr);
    const int s = r == SQLITE_OK ? sqlite3_step(st) : r;
    sqlite3_finalize(st);
    if (s != SQLITE_ROW) return Fail(file + ": " + SqliteError(db_));
    return 0;
  }
  int Columns(const std::string& table, std::vector<std::string>* columns) override {
    const std::string sql = "SELECT * FROM " + QuoteIdentifier(table) + " LIMIT 0";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      const std::string why = SqliteError(db_);
      if (why.rfind("no such table", 0) == 0) return kSqlMissing;
      return Fail(why);
    }
    columns->clear();
    for (int i = 0; i < sqlite3_column_count(st); ++i) columns->push_back(sqlite3_column_name(st, i));
    sqlite3_finalize(st);
    return 0;
  }
  int Query(const std::string& sql, std::vector<std::vector<SqlCell>>* rows) override {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK)
      return Fail(SqliteError(db_));
    const int n = sqlite3_column_count(st);
    int r;
    while ((r = sqlite3_step(st)) == SQLITE_ROW) {
      std::vector<SqlCell> row;
      row.reserve(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) row.push_back(SqliteCell(st, i));
      rows->push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return r == SQLITE_DONE ? 0 : Fail(SqliteError(db_));
  }

 private:
  sqlite3* db_ = nullptr;
};

// ---- PostgreSQL -------------------------------------------------------------

void NoNotices(void*, const char*) {}

// Connects, in UTF-8 whatever the connection string says; null with the
// reason. The connection's own connect_timeout wins over the 10 seconds
// given here.
PGconn* Connect(const std::string& conninfo, std::string* error) {
  if (!Pq().loaded) {
    *error = "cannot connect to PostgreSQL: " + Pq().error;
    return nullptr;
  }
  const char* keys[] = {"connect_timeout", "fallback_application_name", "dbname", "client_encoding",
                        nullptr};
  const char* values[] = {"10", "orbit", conninfo.c_str(), "UTF8", nullptr};
  PGconn* conn = Pq().PQconnectdbParams(keys, values, 1);
  if (!conn) {
    *error = "cannot connect to PostgreSQL: out of memory";
    return nullptr;
  }
  if (Pq().PQstatus(conn) != CONNECTION_OK) {
    *error = "cannot connect to PostgreSQL " + ConnectionShown(conninfo) + ": " +
             WithoutPassword(OneLine(Pq().PQerrorMessage(conn)), conninfo);
    Pq().PQfinish(conn);
    return nullptr;
  }
  Pq().PQsetNoticeProcessor(conn, NoNotices, nullptr);
  return conn;
}

class PgBase {
 protected:
  // The server's message, its detail and hint, on one line.
  std::string Why(PGresult* res) const {
    std::string text;
    if (const char* primary = res ? Pq().PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr) {
      text = primary;
      for (int field : {PG_DIAG_MESSAGE_DETAIL, PG_DIAG_MESSAGE_HINT})
        if (const char* more = Pq().PQresultErrorField(res, field)) text += std::string(" (") + more + ")";
    } else {
      text = Pq().PQerrorMessage(conn_);
    }
    return WithoutPassword(OneLine(text), conninfo_);
  }
  PGconn* conn_ = nullptr;
  std::string conninfo_;
};

class PgWriter : public SqlWriter, PgBase {
 public:
  ~PgWriter() override {
    if (conn_) Pq().PQfinish(conn_);  // the server rolls an open transaction back
  }
  int Open(const std::string& conninfo) {
    conninfo_ = conninfo;
    std::string error;
    conn_ = Connect(conninfo, &error);
    if (!conn_) return Fail(error);
    return Execute("BEGIN", {});
  }
  int Execute(const std::string& sql, const std::vector<std::string>& params) override {
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    PGresult* res = params.empty()
                        ? Pq().PQexec(conn_, sql.c_str())
                        : Pq().PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr,
                                       values.data(), nullptr, nullptr, 0);
    const ExecStatusType s = Pq().PQresultStatus(res);
    const bool ok = s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    const std::string why = ok ? "" : Why(res);
    Pq().PQclear(res);
    return ok ? 0 : Fail(why);
  }
  int BeginRows(const std::string& table, const std::vector<std::string>& columns,
                const std::vector<SqlType>& types) override {
    std::string sql = "COPY " + table + " (";
    for (size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + columns[i];
    sql += ") FROM STDIN WITH (FORMAT binary)";
    PGresult* res = Pq().PQexec(conn_, sql.c_str());
    const bool ok = Pq().PQresultStatus(res) == PGRES_COPY_IN;
    const std::string why = ok ? "" : Why(res);
    Pq().PQclear(res);
    types_ = types;
    // The binary format's signature, flags and header extension length.
    buffer_.assign("PGCOPY\n\377\r\n\0", 11);
    Put32(0);
    Put32(0);
    return ok ? 0 : Fail(why);
  }
  // A row in COPY's binary format: the field count, then each field's
  // length (-1 for NULL) and bytes: a 32-bit integer, a numeric in base
  // 10000, or the text.
  int Row(const std::vector<SqlCell>& cells) override {
    Put16(static_cast<int>(cells.size()));
    for (size_t i = 0; i < cells.size(); ++i) {
      const SqlCell& c = cells[i];
      const SqlType type = i < types_.size() ? types_[i] : SqlType::kText;
      if (c.kind == SqlCell::kNull) {
        Put32(-1);
        continue;
      }
      std::string number;
      if (c.kind == SqlCell::kInteger) number = std::to_string(c.integer);
      if (c.kind == SqlCell::kReal) number = RealText(c.real);
      const std::string_view text = c.kind == SqlCell::kText ? c.Text() : std::string_view(number);
      if (type == SqlType::kText) {
        Put32(static_cast<int>(text.size()));
        buffer_ += text;
      } else if (type == SqlType::kInteger) {
        int64_t v = c.integer;
        if (c.kind != SqlCell::kInteger) {
          auto r = std::from_chars(text.data(), text.data() + text.size(), v);
          if (r.ec != std::errc()) return Fail("\"" + std::string(text) + "\" is no integer");
        }
        if (v < INT32_MIN || v > INT32_MAX)
          return Fail(std::string(text) + " does not fit an INTEGER column");
        Put32(4);
        Put32(static_cast<int32_t>(v));
      } else {
        if (!IsNormalizedNumber(text)) return Fail("\"" + std::string(text) + "\" is no number");
        PutNumeric(text);
      }
    }
    return buffer_.size() >= kCopyChunk ? Flush() : 0;
  }
  int EndRows() override {
    Put16(-1);  // the trailer
    if (Flush()) return 1;
    if (Pq().PQputCopyEnd(conn_, nullptr) != 1) return Fail(Why(nullptr));
    int failed = 0;
    std::string why;
    while (PGresult* res = Pq().PQgetResult(conn_)) {
      if (Pq().PQresultStatus(res) != PGRES_COMMAND_OK && !failed) {
        failed = 1;
        why = Why(res);
      }
      Pq().PQclear(res);
    }
    return failed ? Fail(why) : 0;
  }
  int Commit() override { return Execute("COMMIT", {}); }

 private:
  // Rows go out in small pieces: while the next piece is made, the server
  // has the socket's buffer to work on (with pieces as large as that
  // buffer it waited for each, and a COPY took a third longer).
  static constexpr size_t kCopyChunk = 64 * 1024;
  void Put16(int v) {
    buffer_ += static_cast<char>((v >> 8) & 0xFF);
    buffer_ += static_cast<char>(v & 0xFF);
  }
  void Put32(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int shift = 24; shift >= 0; shift -= 8) buffer_ += static_cast<char>((u >> shift) & 0xFF);
  }
  // A normalized number ("-12.50") as numeric's binary form: the count of
  // base-10000 digits, the weight of the first, the sign, the digits after
  // the point (kept, so that 12.50 stays 12.50), then the digits.
  void PutNumeric(std::string_view n) {
    bool negative = n[0] == '-';
    if (negative) n.remove_prefix(1);
    const size_t dot = n.find('.');
    const std::string_view whole = n.substr(0, dot);
    const std::string_view frac = dot == std::string_view::npos ? std::string_view() : n.substr(dot + 1);
    int16_t digits[64];  // up to 80 characters: 20 groups and a spare
    size_t count = 0;
    const size_t lead = whole.size() % 4 ? whole.size() % 4 : 4;
    for (size_t at = 0; at < whole.size() && count < 64;) {
      const size_t len = at == 0 ? lead : 4;
      int v = 0;
      for (size_t k = 0; k < len; ++k) v = v * 10 + (whole[at + k] - '0');
      digits[count++] = static_cast<int16_t>(v);
      at += len;
    }
    int weight = static_cast<int>(count) - 1;
    for (size_t at = 0; at < frac.size() && count < 64; at += 4) {
      int v = 0;
      for (size_t k = 0; k < 4; ++k) v = v * 10 + (at + k < frac.size() ? frac[at + k] - '0' : 0);
      digits[count++] = static_cast<int16_t>(v);
    }
    size_t first = 0, last = count;
    while (first < last && digits[first] == 0) {
      ++first;
      --weight;
    }
    while (last > first && digits[last - 1] == 0) --last;
    if (first == last) {
      weight = 0;
      negative = false;
    }
    Put32(static_cast<int32_t>(8 + 2 * (last - first)));
    Put16(static_cast<int>(last - first));
    Put16(weight);
    Put16(negative ? 0x4000 : 0);
    Put16(static_cast<int>(frac.size()));
    for (size_t k = first; k < last; ++k) Put16(digits[k]);
  }
  int Flush() {
    if (!buffer_.empty() &&
        Pq().PQputCopyData(conn_, buffer_.data(), static_cast<int>(buffer_.size())) != 1)
      return Fail(Why(nullptr));
    buffer_.clear();
    return 0;
  }
  std::string buffer_;
  std::vector<SqlType> types_;
};

class PgReader : public SqlReader, PgBase {
 public:
  ~PgReader() override {
    if (conn_) Pq().PQfinish(conn_);
  }
  int Open(const std::string& conninfo) {
    conninfo_ = conninfo;
    std::string error;
    conn_ = Connect(conninfo, &error);
    return conn_ ? 0 : Fail(error);
  }
  int Columns(const std::string& table, std::vector<std::string>* columns) override {
    const std::string sql = "SELECT * FROM " + QuoteIdentifier(table) + " LIMIT 0";
    PGresult* res = Pq().PQexec(conn_, sql.c_str());
    if (Pq().PQresultStatus(res) != PGRES_TUPLES_OK) {
      const char* state = Pq().PQresultErrorField(res, PG_DIAG_SQLSTATE);
      const bool missing = state && std::string_view(state) == "42P01";  // undefined_table
      const std::string why = Why(res);
      Pq().PQclear(res);
      return missing ? kSqlMissing : Fail(why);
    }
    columns->clear();
    for (int i = 0; i < Pq().PQnfields(res); ++i) columns->push_back(Pq().PQfname(res, i));
    Pq().PQclear(res);
    return 0;
  }
  int Query(const std::string& sql, std::vector<std::vector<SqlCell>>* rows) override {
    PGresult* res = Pq().PQexec(conn_, sql.c_str());
    if (Pq().PQresultStatus(res) != PGRES_TUPLES_OK) {
      const std::string why = Why(res);
      Pq().PQclear(res);
      return Fail(why);
    }
    const int n = Pq().PQntuples(res), m = Pq().PQnfields(res);
    rows->reserve(rows->size() + static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
      std::vector<SqlCell> row;
      row.reserve(static_cast<size_t>(m));
      for (int i = 0; i < m; ++i)
        row.push_back(Pq().PQgetisnull(res, r, i)
                          ? SqlCell::Null()
                          : SqlCell::Text(std::string(Pq().PQgetvalue(res, r, i),
                                                      static_cast<size_t>(Pq().PQgetlength(res, r, i)))));
      rows->push_back(std::move(row));
    }
    Pq().PQclear(res);
    return 0;
  }
  std::vector<std::string> SimilarNames(const std::string& table) override {
    const char* sql =
        "SELECT table_name FROM information_schema.tables WHERE upper(table_name) = upper($1) "
        "AND table_schema = ANY (current_schemas(false)) ORDER BY 1";
    const char* values[] = {table.c_str()};
    PGresult* res = Pq().PQexecParams(conn_, sql, 1, nullptr, values, nullptr, nullptr, 0);
    std::vector<std::string> names;
    if (Pq().PQresultStatus(res) == PGRES_TUPLES_OK)
      for (int r = 0; r < Pq().PQntuples(res); ++r) names.push_back(Pq().PQgetvalue(res, r, 0));
    Pq().PQclear(res);
    return names;
  }
};

// ---- a script ---------------------------------------------------------------

// The statement with its parameters $1, $2, ... written as literals; a "$"
// inside a quoted name or literal is left alone.
std::string WithLiterals(const std::string& sql, const std::vector<std::string>& params) {
  std::string out;
  char quote = 0;
  for (size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (quote) {
      out += c;
      if (c == quote) quote = 0;  // a doubled quote closes and opens again
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      out += c;
      continue;
    }
    if (c == '$' && i + 1 < sql.size() && sql[i + 1] >= '1' && sql[i + 1] <= '9') {
      size_t n = 0, j = i + 1;
      while (j < sql.size() && sql[j] >= '0' && sql[j] <= '9') n = n * 10 + static_cast<size_t>(sql[j++] - '0');
      if (n >= 1 && n <= params.size()) {
        out += QuoteLiteral(params[n - 1]);
        i = j - 1;
        continue;
      }
    }
    out += c;
  }
  return out;
}

class ScriptWriter : public SqlWriter {
 public:
  ~ScriptWriter() override {
    if (!committed_ && !partial_.empty()) {
      out_.close();
      std::error_code ec;
      fs::remove(partial_, ec);
    }
  }
  int Open(const std::string& file) {
    target_ = file;
    partial_ = file + ".part";
    out_.open(partial_, std::ios::binary | std::ios::trunc);
    if (!out_) return Fail("cannot write " + partial_.string());
    out_ << "-- Written by orbit sql export; read it with sqlite3 (sqlite3 FILE.db < SCRIPT)\n"
            "-- or psql (psql -v ON_ERROR_STOP=1 -f SCRIPT). Text is UTF-8.\n"
            "BEGIN;\n";
    return Check();
  }
  int Execute(const std::string& sql, const std::vector<std::string>& params) override {
    out_ << WithLiterals(sql, params) << ";\n";
    return Check();
  }
  int BeginRows(const std::string& table, const std::vector<std::string>& columns,
                const std::vector<SqlType>& types) override {
    insert_ = "INSERT INTO " + table + " (";
    for (size_t i = 0; i < columns.size(); ++i) insert_ += (i ? ", " : "") + columns[i];
    insert_ += ") VALUES\n";
    types_ = types;
    rows_ = 0;
    return 0;
  }
  int Row(const std::vector<SqlCell>& cells) override {
    std::string line = rows_ == 0 ? insert_ : ",\n";
    line += "(";
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i) line += ", ";
      const SqlCell& c = cells[i];
      switch (c.kind) {
        case SqlCell::kNull: line += "NULL"; break;
        case SqlCell::kInteger: line += std::to_string(c.integer); break;
        case SqlCell::kReal: line += RealText(c.real); break;
        case SqlCell::kText:
          // A normalized number is digits, a point and a minus sign only.
          line += i < types_.size() && types_[i] == SqlType::kNumeric && IsNormalizedNumber(c.Text())
                      ? std::string(c.Text())
                      : QuoteLiteral(c.Text());
          break;
      }
    }
    line += ")";
    out_ << line;
    if (++rows_ == kRowsPerInsert) {
      out_ << ";\n";
      rows_ = 0;
    }
    return Check();
  }
  int EndRows() override {
    if (rows_) out_ << ";\n";
    rows_ = 0;
    return Check();
  }
  int Commit() override {
    out_ << "COMMIT;\n";
    out_.close();
    if (!out_) return Fail("cannot write " + partial_.string());
    std::error_code ec;
    fs::rename(partial_, target_, ec);
    if (ec) return Fail("cannot write " + target_.string() + ": " + ec.message());
    committed_ = true;
    return 0;
  }

 private:
  static constexpr int kRowsPerInsert = 500;
  int Check() { return out_ ? 0 : Fail("cannot write " + partial_.string()); }
  fs::path target_, partial_;
  std::ofstream out_;
  std::string insert_;
  std::vector<SqlType> types_;
  int rows_ = 0;
  bool committed_ = false;
};

}  // namespace

void PrepareSqlClient(const SqlTarget& target) {
  if (target.kind == SqlKind::kPostgres) std::thread([] { Pq(); }).detach();
}

std::unique_ptr<SqlWriter> OpenSqlWriter(const SqlTarget& target, int busy_ms, std::string* error) {
  std::unique_ptr<SqlWriter> w;
  int r = 1;
  switch (target.kind) {
    case SqlKind::kSqlite: {
      auto s = std::make_unique<SqliteWriter>();
      r = s->Open(target.where, busy_ms);
      w = std::move(s);
      break;
    }
    case SqlKind::kPostgres: {
      auto p = std::make_unique<PgWriter>();
      r = p->Open(target.where);
      w = std::move(p);
      break;
    }
    case SqlKind::kScript: {
      auto s = std::make_unique<ScriptWriter>();
      r = s->Open(target.where);
      w = std::move(s);
      break;
    }
  }
  if (r != 0) {
    if (error) *error = w->error();
    return nullptr;
  }
  return w;
}

std::unique_ptr<SqlReader> OpenSqlReader(const SqlTarget& target, int busy_ms, std::string* error) {
  std::unique_ptr<SqlReader> rd;
  int r = 1;
  if (target.kind == SqlKind::kSqlite) {
    std::error_code ec;
    if (!fs::is_regular_file(target.where, ec)) {
      if (error) *error = target.where + ": no such database file";
      return nullptr;
    }
    auto s = std::make_unique<SqliteReader>();
    r = s->Open(target.where, busy_ms);
    rd = std::move(s);
  } else if (target.kind == SqlKind::kPostgres) {
    auto p = std::make_unique<PgReader>();
    r = p->Open(target.where);
    rd = std::move(p);
  } else {
    if (error) *error = "a script cannot be read back; import from SQLite or PostgreSQL";
    return nullptr;
  }
  if (r != 0) {
    if (error) *error = rd->error();
    return nullptr;
  }
  return rd;
}

}  // namespace orbit
