// The in-process half of the side-by-side benchmark against sqlite3
// (scripts/bench_side_by_side.py runs it):
//   orbit_side_by_side gen N DIR          BENCH.SCR, data.csv (N records,
//                                         keys in random order), keys.txt
//   orbit_side_by_side find-orbit DIR N   N look-ups by key in DIR's family
//   orbit_side_by_side find-sqlite DB DIR N
//                                         N look-ups in DB's table t inside
//                                         one read transaction
// The look-ups take the keys of keys.txt in a fixed random order; each one
// fetches the whole record. "find" prints the mean time of one look-up in
// microseconds.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/index_ops.h"
#include "tools/screen_source.h"
#include "tools/tool_session.h"

namespace fs = std::filesystem;
using namespace orbit;

namespace {

// 82-byte records with a 10-character key.
const char* kScreen =
    "screen BENCH\n"
    "access TEST\n"
    "field 2 2 10 \"ACCOUNT:\" key\n"
    "field 3 2 30 \"NAME:\"\n"
    "field 4 2 20 \"CITY:\"\n"
    "field 5 2  2 \"STATE:\"\n"
    "field 6 2 10 \"BALANCE:\" type=Q\n"
    "field 7 2 10 \"PHONE:\"\n";

// Gen picks with rng() % 10, so at least ten names must stay here, none longer than the 20
// characters of CITY.
const char* kCities[] = {"SPRINGFIELD", "RIVERSIDE", "FRANKLIN", "GREENVILLE", "CLINTON",
                         "FAIRVIEW",    "SALEM",     "MADISON",  "GEORGETOWN", "ARLINGTON"};

int Gen(long n, const fs::path& dir) {
  fs::create_directories(dir);
  std::ofstream(dir / "BENCH.screen") << kScreen;
  std::string error;
  if (BuildScreenFromSource(dir / "BENCH.screen", dir / "BENCH.SCR", &error)) {
    std::cerr << error << "\n";
    return 1;
  }
  // The same N gives the same data in each run, while another N starts from another seed and gets
  // other keys.
  std::mt19937 rng(20261222u + static_cast<unsigned>(n));
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // The set only refuses duplicates. The keys are kept in `keys` in the order drawn, since the set
  // itself would give them back sorted.
  std::set<std::string> seen;
  std::vector<std::string> keys;
  while (static_cast<long>(keys.size()) < n) {
    // Ten characters, the full width of the key field, so no key needs padding.
    std::string k(10, ' ');
    for (char& c : k) c = alphabet[rng() % 36];
    if (seen.insert(k).second) keys.push_back(k);
  }
  std::ofstream csv(dir / "data.csv", std::ios::binary);
  csv << "ACCOUNT,NAME,CITY,STATE,BALANCE,PHONE\r\n";
  // The values stay within their fields: a name has 24 of 30 characters, a balance at most 8 of
  // 10, a phone at most 10. The first decimal is rng() % 100 / 10, worked from left to right: 47
  // gives 4.
  for (const std::string& k : keys)
    csv << k << ",CUSTOMER " << k.substr(0, 6) << " AND SONS," << kCities[rng() % 10] << ","
        << static_cast<char>('A' + rng() % 26) << static_cast<char>('A' + rng() % 26) << ","
        << rng() % 100000 << "." << rng() % 100 / 10 << rng() % 10 << ",555" << rng() % 10000000
        << "\r\n";
  std::ofstream list(dir / "keys.txt", std::ios::binary);
  for (const std::string& k : keys) list << k << "\n";
  return csv && list ? 0 : 1;
}

// The look-up keys: every key of keys.txt, drawn at random `count` times.
std::vector<std::string> LookupKeys(const fs::path& dir, long count) {
  std::ifstream in(dir / "keys.txt");
  std::vector<std::string> keys;
  for (std::string k; std::getline(in, k);) keys.push_back(k);
  std::vector<std::string> out;
  // Without keys the modulo below would divide by zero.
  if (keys.empty()) return out;
  // Both find modes draw with this seed, so for the same DIR and N they look up the same keys in
  // the same order. A key may come up more than once.
  std::mt19937 rng(7);
  for (long i = 0; i < count; ++i) out.push_back(keys[rng() % keys.size()]);
  return out;
}

using Clock = std::chrono::steady_clock;

// Only the number goes to standard output; errors go to standard error, so a caller can read the
// output as a number.
void Report(Clock::time_point start, long count) {
  double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  std::printf("%.3f\n", us / static_cast<double>(count));
}

int FindOrbit(const fs::path& dir, long count) {
  std::vector<std::string> keys = LookupKeys(dir, count);
  ToolSession s(fs::absolute(dir));
  std::string error;
  if (s.LoadDefinition("BENCH", &error)) {
    std::cerr << error << "\n";
    return 1;
  }
  std::string message;
  FileAccess access;
  access.message = &message;
  if (OpenFamily(s.rt, access) != kIndexOk) {
    std::cerr << message << "\n";
    return 1;
  }
  std::string record;
  // The drawing of the keys, the loading of the definition and the opening of the family are done
  // by now, so only look-ups are timed.
  auto start = Clock::now();
  for (const std::string& k : keys)
    if (FindByKey(s.rt, k, &record, access) != kIndexOk) {
      std::cerr << "not found: " << k << "\n";
      return 1;
    }
  Report(start, count);
  CloseFamily(s.rt, access);
  return 0;
}

int FindSqlite(const fs::path& db_file, const fs::path& dir, long count) {
  std::vector<std::string> keys = LookupKeys(dir, count);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(db_file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::cerr << "cannot open " << db_file << "\n";
    return 1;
  }
  sqlite3_stmt* st = nullptr;
  // Prepared once and reused for each key, so that parsing the SQL is not part of the measured
  // time.
  sqlite3_prepare_v2(db, "SELECT * FROM t WHERE account = ?1", -1, &st, nullptr);
  // Without this each SELECT would start and end a read transaction of its own. The lock itself is
  // taken by the first step, inside the measured time.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  size_t bytes = 0;
  auto start = Clock::now();
  for (const std::string& k : keys) {
    // SQLITE_STATIC makes SQLite use the key's bytes without a copy. They belong to `keys`, which
    // outlives the statement's use of them.
    sqlite3_bind_text(st, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_ROW) {
      std::cerr << "not found: " << k << "\n";
      return 1;
    }
    for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) {
      // Each column is fetched, so that the whole record is read as in FindOrbit. The text is
      // asked for before its length, which then is that of the UTF-8 form; a NULL column adds
      // nothing.
      const unsigned char* v = sqlite3_column_text(st, c);
      bytes += v ? static_cast<size_t>(sqlite3_column_bytes(st, c)) : 0;
    }
    // A statement that has been stepped has to be reset before the next key can be bound to it.
    sqlite3_reset(st);
  }
  Report(start, count);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_finalize(st);
  sqlite3_close(db);
  // The sum gives the fetched columns a use that the compiler cannot drop. A run that fetched no
  // bytes, such as one without keys, ends with 1.
  return bytes > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Without the program's name, so a[0] is the mode and the sizes below count the mode with its
  // operands.
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 3 && a[0] == "gen") return Gen(std::stol(a[1]), a[2]);
  if (a.size() == 3 && a[0] == "find-orbit") return FindOrbit(a[1], std::stol(a[2]));
  if (a.size() == 4 && a[0] == "find-sqlite") return FindSqlite(a[1], a[2], std::stol(a[3]));
  std::cerr << "usage: orbit_side_by_side gen N DIR | find-orbit DIR N | find-sqlite DB DIR N\n";
  return 2;
}
