// Data-file benchmarks on a family of 32,000 records: find by key, insert,
// remove, and the import of 32,000 records from CSV.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "datafile/control_file.h"
#include "datafile/family.h"
#include "datafile/index_ops.h"
#include "tools/file_tool.h"
#include "tools/screen_source.h"
#include "tools/tool_session.h"

namespace fs = std::filesystem;
using namespace orbit;

namespace {

constexpr int kRecords = 32000;

// The widths 8, 30, 20 and 10 make a record of 68 bytes. OpenFamilyState::Record builds its
// records by hand to this layout, so both have to change together.
const char* kScreen =
    "screen BENCH\n"
    "access TEST\n"
    "field 2 2  8 \"ACCOUNT:\" key\n"
    "field 3 2 30 \"NAME:\"\n"
    "field 4 2 20 \"CITY:\"\n"
    "field 5 2 10 \"BALANCE:\" type=Q\n";

// Eight characters, the width of the key field. The zero padding makes the order of the keys the
// order of the numbers: 4 gives "A0000004".
std::string Key(unsigned n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "A%07u", n);
  return buf;
}

// A folder with BENCH.SCR and a CSV of 32,000 records in random key order.
struct Corpus {
  fs::path dir;
  fs::path scr, csv;
  std::vector<std::string> keys;

  Corpus() {
    // The process id keeps the folders of two benchmark runs at the same time apart.
    dir = fs::temp_directory_path() / ("orbit-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "BENCH.screen") << kScreen;
    scr = dir / "BENCH.SCR";
    csv = dir / "bench.csv";
    std::string error;
    if (BuildScreenFromSource(dir / "BENCH.screen", scr, &error)) throw std::runtime_error(error);
    std::mt19937 rng(42);
    std::vector<unsigned> numbers(kRecords);
    // Gives 1, 4, 7, ... 95998. The gaps are needed by BM_Insert, which takes its new keys from
    // them.
    for (int i = 0; i < kRecords; ++i) numbers[static_cast<size_t>(i)] = static_cast<unsigned>(i) * 3 + 1;
    // Without the shuffle the import would get its keys in ascending order. The fixed seed repeats
    // the same order in each run.
    std::shuffle(numbers.begin(), numbers.end(), rng);
    std::ofstream out(csv, std::ios::binary);
    out << "ACCOUNT,NAME,CITY,BALANCE\r\n";
    for (unsigned n : numbers) {
      keys.push_back(Key(n));
      out << Key(n) << ",CUSTOMER NUMBER " << n << ",SPRINGFIELD," << (n % 9973) << ".00\r\n";
    }
  }
  ~Corpus() {
    std::error_code ec;
    // The error code form does not throw on a failed removal, which in a destructor would end the
    // program.
    fs::remove_all(dir, ec);
  }
};

Corpus& TheCorpus() {
  static Corpus corpus;
  return corpus;
}

// The family of the corpus, built once and kept open.
struct OpenFamilyState {
  std::unique_ptr<ToolSession> session;
  FileAccess access;
  std::string message;

  OpenFamilyState() {
    // The corpus is complete before this constructor ends, so at exit the family is destroyed
    // first and the folder under it afterwards.
    Corpus& c = TheCorpus();
    std::string error;
    if (BuildFamilyFromCsv(c.scr, c.csv, &error)) throw std::runtime_error(error);
    session = std::make_unique<ToolSession>(c.dir);
    if (session->LoadDefinition("BENCH", &error)) throw std::runtime_error(error);
    // Points into this object, so the object must stay where it was built, as the static in
    // TheFamily does. The texts of later errors arrive in `message` too.
    access.message = &message;
    if (OpenFamily(session->rt, access) != kIndexOk) throw std::runtime_error(message);
  }
  Runtime& rt() { return session->rt; }
  std::string Record(const std::string& key) {
    std::string r = key;
    r.resize(8, ' ');
    r += "BENCHMARK RECORD              SPRINGFIELD         0.00      ";
    return r;
  }
  // Loads the block of ordinal `ord` and gives the entry's place.
  int LoadOrdinal(int ord) {
    // `p` counts the keys of the blocks already passed. With blocks of 40 and 50 keys, ordinal 60
    // passes the first, loads the second and returns 20. Ordinals start at 1; 0 means that the
    // chain ended before `ord`.
    CommonBlock& cb = rt().cb;
    int p = 0;
    for (int b = 1; b != 0; b = cb.NextBlock(b)) {
      if (p + cb.KeysInBlock(b) >= ord) {
        EnsureBlockLoaded(rt(), b, access);
        return ord - p;
      }
      p += cb.KeysInBlock(b);
    }
    return 0;
  }
};

OpenFamilyState& TheFamily() {
  static OpenFamilyState family;
  return family;
}

void BM_FindByKey(benchmark::State& state) {
  OpenFamilyState& f = TheFamily();
  const auto& keys = TheCorpus().keys;
  std::mt19937 rng(7);
  std::string record;
  for (auto _ : state) {
    const std::string& k = keys[rng() % keys.size()];
    int r = FindByKey(f.rt(), k, &record, f.access);
    if (r != kIndexOk) {
      state.SkipWithError("key not found");
      break;
    }
    benchmark::DoNotOptimize(record);
  }
}
BENCHMARK(BM_FindByKey);

void BM_Insert(benchmark::State& state) {
  OpenFamilyState& f = TheFamily();
  CommonBlock& cb = f.rt().cb;
  std::mt19937 rng(11);
  for (auto _ : state) {
    // A key between existing ones (they are multiples of three plus one).
    std::string rec = f.Record(Key(static_cast<unsigned>(rng() % kRecords) * 3 + 2));
    int number = cb.NextRecord;
    int entry = 0;
    // The record is written before its index entry is made, and this write is part of the measured
    // time.
    f.rt().files.PutRecord(f.access.data_channel, number, rec);
    int r = InsertEntry(f.rt(), rec, 0, false, &entry, f.access);
    if (r != kIndexOk) {
      state.SkipWithError(("insert failed: " + std::to_string(r) + " " + f.message).c_str());
      break;
    }
    state.PauseTiming();
    // Uses the place that InsertEntry left in `entry`, so no look-up is needed.
    DeleteRecordEntry(f.rt(), entry, {}, f.access);  // back to 32,000
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Insert);

void BM_Remove(benchmark::State& state) {
  OpenFamilyState& f = TheFamily();
  CommonBlock& cb = f.rt().cb;
  std::mt19937 rng(13);
  std::string rec;
  for (auto _ : state) {
    state.PauseTiming();
    // Draws from 1 to KeyCount, the range LoadOrdinal expects.
    int ord = 1 + static_cast<int>(rng() % static_cast<unsigned>(cb.KeyCount));
    state.ResumeTiming();
    // The walk to the block and the reading of the record are timed along with the removal. The
    // record is also needed afterwards, to be added again.
    int i = f.LoadOrdinal(ord);
    ReadDataRecord(f.rt(), cb.EntryRecord(i), rec, f.access);
    int r = DeleteRecordEntry(f.rt(), i, {}, f.access);
    if (r != kIndexOk) {
      state.SkipWithError(("remove failed: " + std::to_string(r) + " " + f.message).c_str());
      break;
    }
    state.PauseTiming();
    AddRecord(f.rt(), rec, nullptr, f.access);  // back to 32,000
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Remove);

void BM_Import32000(benchmark::State& state) {
  Corpus& c = TheCorpus();
  // A screen file of another name, because the other benchmarks keep the family of BENCH open.
  fs::path scr = c.dir / "IMPORT.SCR";
  fs::copy_file(c.scr, scr, fs::copy_options::overwrite_existing);
  for (auto _ : state) {
    std::string error;
    if (BuildFamilyFromCsv(scr, c.csv, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  // Counts records rather than imports, so the library reports records per second.
  state.SetItemsProcessed(state.iterations() * kRecords);
}
// Five imports are run whatever they take; otherwise the library would choose the count from the
// time measured.
BENCHMARK(BM_Import32000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
