/*
 * Reads and writes fixed-length records, numbered from 1, through a bounded set of pages held in
 * memory. Get and Put go through Fetch, which finds the page or loads it, while MakeRoom evicts
 * the least recently used pages when the cache is full. Put changes only memory; the bytes reach
 * the file through WriteBack, on eviction or from Flush, so a caller must Flush or Drop before
 * relying on the file's contents. Errors from io_ are passed up as nonzero results.
 */
#include "platform/record_cache.h"

#include <algorithm>
#include <vector>

namespace orbit {

// A page holds whole records, so none straddles two pages: if kPageBytes were 4096, 100-byte
// records would give 40 a page and a page_bytes_ of 4000. page_bytes_ reads per_page_ and
// max_pages_ reads page_bytes_, so their declaration order in the class matters.
RecordCache::RecordCache(int record_length, size_t capacity, int64_t file_size, Io io)
    : record_length_(std::max(1, record_length)),
      per_page_(std::max<long>(1, static_cast<long>(kPageBytes) / std::max(1, record_length))),
      page_bytes_(static_cast<size_t>(per_page_) * static_cast<size_t>(std::max(1, record_length))),
      max_pages_(std::max<size_t>(1, capacity / page_bytes_)),
      size_(file_size),
      disk_size_(file_size),
      io_(std::move(io)) {}

void RecordCache::Touch(Page& p) { use_.splice(use_.end(), use_, p.use); }

// Needs the pages from first to last cached and dirty, with changes meeting at the boundaries. A
// failed write leaves the dirty marks in place, so a later Flush tries again.
int RecordCache::WriteBack(long first, long last) {
  // One write from the first page's changed bytes to the last page's.
  Page& a = pages_.at(first);
  Page& z = pages_.at(last);
  const int64_t from = PageStart(first) + static_cast<int64_t>(a.dirty_from);
  const int64_t to = PageStart(last) + static_cast<int64_t>(z.dirty_to);
  std::string run;
  if (first == last) {
    run.assign(a.bytes, a.dirty_from, a.dirty_to - a.dirty_from);
  } else {
    run.reserve(static_cast<size_t>(to - from));
    for (long p = first; p <= last; ++p) {
      const Page& pg = pages_.at(p);
      const size_t b = p == first ? pg.dirty_from : 0;
      const size_t e = p == last ? pg.dirty_to : page_bytes_;
      run.append(pg.bytes, b, e - b);
    }
  }
  if (int e = io_.write(from, run.data(), run.size())) return e;
  disk_size_ = std::max(disk_size_, to);
  for (long p = first; p <= last; ++p) {
    Page& pg = pages_.at(p);
    pg.dirty_from = pg.dirty_to = 0;
    --dirty_pages_;
  }
  return 0;
}

int RecordCache::Flush() {
  if (dirty_pages_ == 0) return 0;
  std::vector<long> dirty;
  for (const auto& [page, p] : pages_)
    if (p.dirty_to > p.dirty_from) dirty.push_back(page);
  std::sort(dirty.begin(), dirty.end());
  // Runs of adjacent pages whose changes meet at the page boundary.
  for (size_t i = 0; i < dirty.size();) {
    size_t j = i;
    while (j + 1 < dirty.size() && dirty[j + 1] == dirty[j] + 1 &&
           pages_.at(dirty[j]).dirty_to == page_bytes_ && pages_.at(dirty[j + 1]).dirty_from == 0)
      ++j;
    if (int e = WriteBack(dirty[i], dirty[j])) return e;
    i = j + 1;
  }
  return 0;
}

int RecordCache::Drop() {
  if (int e = Flush()) return e;
  pages_.clear();
  use_.clear();
  // The next expected page becomes -1, so reading page 0 after a drop does not count as reading
  // on.
  last_missed_ = -2;
  return 0;
}

int RecordCache::MakeRoom() {
  while (pages_.size() >= max_pages_ && !use_.empty()) {
    const long victim = use_.front();
    Page& p = pages_.at(victim);
    if (p.dirty_to > p.dirty_from)
      if (int e = WriteBack(victim, victim)) return e;
    use_.pop_front();
    spare_ = std::move(p.bytes);  // the next page read takes its buffer
    pages_.erase(victim);
  }
  return 0;
}

int RecordCache::Fetch(long page, bool reading, Page** out) {
  auto it = pages_.find(page);
  if (it != pages_.end()) {
    Touch(it->second);
    *out = &it->second;
    return 0;
  }
  // Reading on in order: the next pages come in the same call.
  long count = 1;
  if (reading && page == last_missed_ + 1)
    count = std::min<long>(kReadAhead, static_cast<long>(std::max<size_t>(1, max_pages_ / 2)));
  // Set to the end of the batch: after a miss on page 5 that loads 5 to 8, a miss on 9 continues
  // the run.
  if (reading) last_missed_ = page + count - 1;
  while (count > 1 && pages_.count(page + count - 1)) --count;
  if (int e = MakeRoom()) return e;
  // One page is read straight into its buffer, several into one buffer
  // that is then shared out.
  std::string bytes = std::move(spare_);
  bytes.resize(static_cast<size_t>(count) * page_bytes_);
  const int64_t start = PageStart(page);
  size_t got = 0;
  // disk_size_ lags behind size_ while Puts that extend the file are unwritten. With 4000-byte
  // pages and 9000 bytes on disk, the page at 8000 asks for 1000.
  if (start < disk_size_) {
    const size_t want = static_cast<size_t>(
        std::min<int64_t>(static_cast<int64_t>(bytes.size()), disk_size_ - start));
    if (int e = io_.read(start, bytes.data(), want, &got)) return e;
  }
  // The buffer may be a reused one, so old bytes past what was read must be cleared.
  std::fill(bytes.begin() + static_cast<long>(got), bytes.end(), '\0');
  // The page asked for goes in last, as the one used most recently.
  for (long k = count - 1; k >= 0; --k) {
    if (pages_.count(page + k)) continue;
    if (int e = MakeRoom()) return e;
    Page p;
    if (k == 0) {
      bytes.resize(page_bytes_);
      p.bytes = std::move(bytes);
    } else {
      p.bytes.assign(bytes, static_cast<size_t>(k) * page_bytes_, page_bytes_);
    }
    p.use = use_.insert(use_.end(), page + k);
    pages_.emplace(page + k, std::move(p));
  }
  *out = &pages_.at(page);
  Touch(**out);
  return 0;
}

int RecordCache::Get(long n, std::string& record) {
  const int64_t at = static_cast<int64_t>(n - 1) * record_length_;
  if (at >= size_) {  // beyond the end: NUL bytes
    record.assign(static_cast<size_t>(record_length_), '\0');
    return 0;
  }
  Page* p = nullptr;
  if (int e = Fetch(PageOf(n), true, &p)) return e;
  const size_t off = static_cast<size_t>((n - 1) % per_page_) * static_cast<size_t>(record_length_);
  record.assign(p->bytes, off, static_cast<size_t>(record_length_));
  return 0;
}

int RecordCache::Put(long n, std::string_view record) {
  Page* p = nullptr;
  // The page is loaded even for a write, since a Put may replace just part of it; false leaves
  // last_missed_ alone.
  if (int e = Fetch(PageOf(n), false, &p)) return e;
  const size_t off = static_cast<size_t>((n - 1) % per_page_) * static_cast<size_t>(record_length_);
  const size_t len = std::min(record.size(), static_cast<size_t>(record_length_));
  p->bytes.replace(off, len, record.substr(0, len));
  // A page keeps one dirty span, and dirty_pages_ rises only when a clean page becomes dirty. With
  // 100-byte records, Puts to the first and fifth of a page give 0 to 500, including the unchanged
  // bytes between.
  if (p->dirty_to <= p->dirty_from) {
    p->dirty_from = off;
    p->dirty_to = off + static_cast<size_t>(record_length_);
    ++dirty_pages_;
  } else {
    p->dirty_from = std::min(p->dirty_from, off);
    p->dirty_to = std::max(p->dirty_to, off + static_cast<size_t>(record_length_));
  }
  size_ = std::max(size_, static_cast<int64_t>(n) * record_length_);
  return 0;
}

}  // namespace orbit
