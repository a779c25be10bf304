// The record cache against a file written record by record, and the
// record files of the channels with the cache on.
#include <gtest/gtest.h>

#include <random>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/record_cache.h"
#include "tests/unit/test_support.h"

namespace orbit {
namespace {

using testing::TestEnv;

// A file in memory that counts the calls made on it.
struct MemoryFile {
  // The file's content, which tests read and compare directly to see what has reached the disk.
  std::string bytes;
  int reads = 0, writes = 0;
  // The functions handed to the cache hold a pointer to this object, so the MemoryFile has to
  // outlive the cache and stay where it is.
  RecordCache::Io Io() {
    RecordCache::Io io;
    io.read = [this](int64_t at, char* buf, size_t n, size_t* got) {
      ++reads;
      // Clamped to the file's end, so a read beyond it succeeds with *got at 0; std::string::copy
      // would throw for a start past the size.
      const size_t from = std::min(bytes.size(), static_cast<size_t>(at));
      *got = std::min(n, bytes.size() - from);
      bytes.copy(buf, *got, from);
      return 0;
    };
    io.write = [this](int64_t at, const char* buf, size_t n) {
      ++writes;
      // A write beyond the end fills the gap with zero bytes, the same rule PutDirect applies to
      // the model.
      if (bytes.size() < static_cast<size_t>(at) + n) bytes.resize(static_cast<size_t>(at) + n, '\0');
      bytes.replace(static_cast<size_t>(at), n, buf, n);
      return 0;
    };
    return io;
  }
};

// What writing every record straight to the file leaves.
void PutDirect(std::string& file, int len, long n, const std::string& record) {
  // Records are numbered from 1: with 82 bytes a record, record 3 starts at byte 164.
  const size_t at = static_cast<size_t>(n - 1) * static_cast<size_t>(len);
  if (file.size() < at + static_cast<size_t>(len)) file.resize(at + static_cast<size_t>(len), '\0');
  // The record has to be exactly len bytes long; any other length would move the records behind
  // it.
  file.replace(at, static_cast<size_t>(len), record);
}

struct CacheCase {
  int record_length;
  size_t capacity;
};

class RecordCacheTest : public ::testing::TestWithParam<CacheCase> {};

// Runs random calls on the cache and the same puts on a plain string. Reads and the size are
// compared with the string at once, the disk only after Flush or Drop, since until then changes
// may still be in the cache alone.
TEST_P(RecordCacheTest, HoldsWhatDirectWritesWouldLeave) {
  const CacheCase cc = GetParam();
  // The seed depends on the case alone, so a failing step number can be reached again; for 82 and
  // 1 it is 575.
  std::mt19937 rng(static_cast<unsigned>(cc.record_length * 7 + cc.capacity));
  MemoryFile disk;
  for (long n = 1; n <= 30; ++n) PutDirect(disk.bytes, cc.record_length, n, std::string(static_cast<size_t>(cc.record_length), static_cast<char>('a' + n % 26)));
  std::string model = disk.bytes;
  RecordCache cache(cc.record_length, cc.capacity, static_cast<int64_t>(disk.bytes.size()), disk.Io());
  std::string r;
  for (int step = 0; step < 3000; ++step) {
    // The file starts with 30 records but numbers go up to 400, so many calls land past the end.
    const long n = 1 + static_cast<long>(rng() % 400);
    // Out of ten steps, on average one flushes, one drops, three put and five get.
    switch (rng() % 10) {
      case 0:
        ASSERT_EQ(cache.Flush(), 0);
        ASSERT_EQ(disk.bytes, model) << "after a flush at step " << step;
        break;
      case 1:
        // Drop has to write changes back before letting go of them, so the disk must match here
        // too.
        ASSERT_EQ(cache.Drop(), 0);
        ASSERT_EQ(disk.bytes, model);
        break;
      case 2:
      case 3:
      case 4: {
        std::string rec(static_cast<size_t>(cc.record_length), ' ');
        for (char& ch : rec) ch = static_cast<char>('A' + rng() % 26);
        ASSERT_EQ(cache.Put(n, rec), 0);
        PutDirect(model, cc.record_length, n, rec);
        break;
      }
      default: {
        ASSERT_EQ(cache.Get(n, r), 0);
        std::string want(static_cast<size_t>(cc.record_length), '\0');
        const size_t at = static_cast<size_t>(n - 1) * static_cast<size_t>(cc.record_length);
        // The model's size is a multiple of the record length, so a record is either whole or
        // absent; an absent one is expected as zero bytes with status 0.
        if (at < model.size()) want = model.substr(at, static_cast<size_t>(cc.record_length));
        ASSERT_EQ(r, want) << "record " << n << " at step " << step;
      }
    }
    // The size has to count records that were put but not yet written.
    ASSERT_EQ(cache.size(), static_cast<int64_t>(model.size()));
  }
  ASSERT_EQ(cache.Flush(), 0);
  EXPECT_EQ(disk.bytes, model);
}

// Record lengths run from one byte to 5000, and capacities from 1 to 1048576; the lambda gives
// names such as Record82Cache1.
INSTANTIATE_TEST_SUITE_P(PlatformRecordCache, RecordCacheTest,
                         ::testing::Values(CacheCase{82, 1}, CacheCase{82, 16384},
                                           CacheCase{510, 8192}, CacheCase{510, 1 << 20},
                                           CacheCase{5000, 20000}, CacheCase{1, 4096}),
    [](const ::testing::TestParamInfo<CacheCase>& c) { return "Record" + std::to_string(c.param.record_length) + "Cache" + std::to_string(c.param.capacity); });

TEST(PlatformRecordCacheCalls, RecordsInOrderAndChangesTakeFewCalls) {
  MemoryFile disk;
  disk.bytes.assign(82 * 10000, 'x');
  // The capacity of 1048576 is above the file's 820000 bytes, so the puts below find their pages
  // still held.
  RecordCache cache(82, 1 << 20, static_cast<int64_t>(disk.bytes.size()), disk.Io());
  std::string r;
  // In integers 10000 / 392 is 25, so the bound below allows 28 reads for 10000 records.
  for (long n = 1; n <= 10000; ++n) ASSERT_EQ(cache.Get(n, r), 0);
  // 49 records to a page, eight pages to a read once reading goes on in
  // order.
  EXPECT_LE(disk.reads, 10000 / (49 * 8) + 3);
  disk.reads = 0;
  for (long n = 1; n <= 5000; ++n) ASSERT_EQ(cache.Put(n, std::string(82, 'y')), 0);
  EXPECT_EQ(disk.writes, 0);
  EXPECT_EQ(disk.reads, 0);  // the pages were held
  ASSERT_EQ(cache.Flush(), 0);
  EXPECT_EQ(disk.writes, 1);  // adjacent changed pages in one call
  EXPECT_EQ(disk.bytes, std::string(82 * 5000, 'y') + std::string(82 * 5000, 'x'));
  // Appending past the end reads nothing.
  for (long n = 10001; n <= 10100; ++n) ASSERT_EQ(cache.Put(n, std::string(82, 'z')), 0);
  // The count was last reset before the puts, so this covers the flush as well.
  EXPECT_EQ(disk.reads, 0);
}

TEST(PlatformRecordCacheFiles, ChannelsWriteBackBeforeWholeFilesAreUsed) {
  TestEnv env;
  env.files.SetRecordCache(64 * 1024);
  ASSERT_EQ(env.files.OpenRandom(3, "C:R.DAT", 4), 0);
  // Record 2 of an empty file: record 1 comes into being as four zero bytes.
  ASSERT_EQ(env.files.PutRecord(3, 2, "abcd"), 0);
  EXPECT_EQ(env.files.RecordCount(3), 2);
  std::string whole;
  ASSERT_EQ(env.files.ReadWhole("C:R.DAT", whole), 0);  // written back first
  EXPECT_EQ(whole, std::string(4, '\0') + "abcd");
  ASSERT_EQ(env.files.PutRecord(3, 1, "wxyz"), 0);
  ASSERT_EQ(env.files.Flush(3), 0);
  EXPECT_EQ(env.ReadHost("C/R.DAT"), "wxyzabcd");
  ASSERT_EQ(env.files.PutRecord(3, 3, "1234"), 0);
  // Record 3 may still be only in the cache; it must neither survive the cut nor be written back
  // later.
  EXPECT_EQ(env.files.Truncate(3, 2), 0);
  EXPECT_EQ(env.files.RecordCount(3), 2);
  std::string r;
  ASSERT_EQ(env.files.GetRecord(3, 3, r), 0);
  EXPECT_EQ(r, std::string(4, '\0'));
  // A second channel on the same file: both read and write directly.
  ASSERT_EQ(env.files.PutRecord(3, 1, "WXYZ"), 0);
  // The record just put through channel 3 has to be visible to channel 4 without a flush by the
  // test.
  ASSERT_EQ(env.files.OpenRandom(4, "C:R.DAT", 4), 0);
  ASSERT_EQ(env.files.GetRecord(4, 1, r), 0);
  EXPECT_EQ(r, "WXYZ");
  ASSERT_EQ(env.files.PutRecord(4, 2, "ABCD"), 0);
  ASSERT_EQ(env.files.GetRecord(3, 2, r), 0);
  EXPECT_EQ(r, "ABCD");
  env.files.Close(4);
  env.files.Close(3);
  EXPECT_EQ(env.ReadHost("C/R.DAT"), "WXYZABCD");
}

}  // namespace
}  // namespace orbit
