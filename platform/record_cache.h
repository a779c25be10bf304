// A cache of the records of one fixed-length record file: pages of whole
// records, read in one call each (several pages at once when the records
// are read in order), changed in memory and written back, adjacent dirty
// pages in one call, when the cache is flushed or a page must make room.
// The file's bytes on disk are, after a flush, exactly what writing each
// record directly would have left (its size too: a file grows to the end
// of the last record written, never to the end of a page).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace orbit {

class RecordCache {
 public:
  // The file under the cache. `read` gives up to n bytes at an offset
  // (*got short only at the end of the file), `write` writes all n bytes
  // at an offset; both return 0 or an error number.
  struct Io {
    std::function<int(int64_t offset, char* buf, size_t n, size_t* got)> read;
    std::function<int(int64_t offset, const char* buf, size_t n)> write;
  };

  static constexpr size_t kPageBytes = 4096;  // a page holds whole records
  static constexpr int kReadAhead = 8;        // pages read at once in order

  // `capacity` bytes of pages at most (at least one page); `file_size` the
  // size of the file now.
  RecordCache(int record_length, size_t capacity, int64_t file_size, Io io);

  // Record n (1-based): NUL bytes beyond the end of the file.
  int Get(long n, std::string& record);
  // Writes record n (exactly record_length bytes) into the cache.
  int Put(long n, std::string_view record);
  // Writes every changed record back; the pages stay for reading.
  int Flush();
  // Flushes, then forgets every page (the file is changed by other means).
  int Drop();
  // The size of the file as its records stand (changes not yet written
  // back included).
  int64_t size() const { return size_; }
  // The file was cut to `size` bytes (after Drop).
  void SetSize(int64_t size) {
    size_ = size;
    disk_size_ = std::min(disk_size_, size);
  }
  bool dirty() const { return dirty_pages_ > 0; }

 private:
  struct Page {
    std::string bytes;
    size_t dirty_from = 0, dirty_to = 0;  // changed bytes, [from, to)
    std::list<long>::iterator use;        // place in the use order
  };
  long PageOf(long record) const { return (record - 1) / per_page_; }
  int64_t PageStart(long page) const {
    return static_cast<int64_t>(page) * static_cast<int64_t>(page_bytes_);
  }
  // The page, read from the file (with the next ones when reading goes on
  // in order) unless it is held.
  int Fetch(long page, bool reading, Page** out);
  int MakeRoom();
  int WriteBack(long first, long last);  // a run of adjacent dirty pages
  void Touch(Page& p);

  int record_length_;
  long per_page_;
  size_t page_bytes_;
  size_t max_pages_;
  int64_t size_;       // logical size of the file
  int64_t disk_size_;  // what the file holds on disk
  Io io_;
  std::unordered_map<long, Page> pages_;
  std::list<long> use_;  // least recently used first
  long last_missed_ = -2;
  std::string spare_;  // buffer of the page evicted last
  long dirty_pages_ = 0;
};

}  // namespace orbit
