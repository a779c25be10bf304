/*
 * Turns printer text into pages of a PDF or HTML printout. RenderPrintout goes through the text
 * twice: once to measure the widest line, so that one geometry serves the whole job, and once to
 * hand page after page to the writer. The writer's bytes pass through a BufferedSink, which keeps
 * the first failure, to the caller's sink. The two file functions render into a staged file beside
 * the target and rename it when it is whole; the numbered one looks for its number again under a
 * lock just before the rename.
 */
#include "printout/printout.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/errors.h"
#include "printout/page_writers.h"

namespace orbit {

namespace fs = std::filesystem;

namespace {

constexpr double kSideMargin = 9;       // at least, left and right
constexpr double kTopMargin = 36;       // half an inch
constexpr double kEndMargin = 18;       // at least, top and bottom when scaled
constexpr size_t kBufferBytes = 1 << 16;

// Collects small writes into large ones and keeps the first failure; later
// writes are dropped.
class BufferedSink : public PrintoutSink {
 public:
  explicit BufferedSink(PrintoutSink& out) : out_(out) { buffer_.reserve(kBufferBytes); }
  int Write(const char* data, size_t size, std::string* cause) override {
    if (error_ != 0) {
      if (cause) *cause = cause_;
      return error_;
    }
    // Flushing before the append keeps the order of the bytes and keeps the buffer within its
    // reserved size. A block of kBufferBytes or more then finds the buffer empty and goes straight
    // to the sink.
    if (buffer_.size() + size > kBufferBytes) Flush();
    if (size >= kBufferBytes && error_ == 0) {
      error_ = out_.Write(data, size, &cause_);
    } else {
      buffer_.append(data, size);
    }
    if (cause) *cause = cause_;
    return error_;
  }
  // Nothing flushes on destruction: the owner calls this after the last write and looks at error()
  // afterwards. After a failure the buffered bytes are dropped.
  void Flush() {
    if (error_ == 0 && !buffer_.empty()) error_ = out_.Write(buffer_.data(), buffer_.size(), &cause_);
    buffer_.clear();
  }
  int error() const { return error_; }
  const std::string& cause() const { return cause_; }

 private:
  PrintoutSink& out_;
  std::string buffer_;
  int error_ = 0;
  std::string cause_;
};

// Writes to an open file of a HostIo.
class FileSink : public PrintoutSink {
 public:
  FileSink(HostIo& io, int fd) : io_(io), fd_(fd) {}
  int Write(const char* data, size_t size, std::string* cause) override {
    const int e = io_.Write(fd_, -1, data, size);
    if (e != 0 && cause) *cause = io_.LastCause();
    return e;
  }

 private:
  HostIo& io_;
  int fd_;
};

// The name a printout is written under until it is whole, beside `path`.
fs::path StagedName(const fs::path& path) {
  // The process id keeps two processes that print to one path apart: REPORT.PDF in process 4321 is
  // staged as REPORT.PDF.4321.part.
  return path.parent_path() /
         (path.filename().string() + "." + std::to_string(::getpid()) + ".part");
}

// Renders into a new file `staged`; on failure the file is removed.
PrintoutResult WriteStaged(HostIo& io, PrintoutFormat format, std::string_view text,
                           const PrintoutSetup& setup, const fs::path& staged) {
  PrintoutResult r;
  int fd = -1;
  if ((r.error = io.Open(staged, OpenMode::kTruncate, &fd)) != 0) {
    r.cause = io.LastCause();
    return r;
  }
  FileSink sink(io, fd);
  r = RenderPrintout(format, text, setup, sink);
  // The file is closed whether or not rendering worked, but a failed close is reported only when
  // there is no earlier error to hide.
  if (io.Close(fd) != 0 && r.error == 0) {
    r.error = kDeviceIoError;
    r.cause = io.LastCause();
  }
  if (r.error != 0) io.Remove(staged);
  return r;
}

// `pattern` with the number n before its extension: LPT2.PDF, 3 ->
// LPT2-0003.PDF.
fs::path Numbered(const fs::path& pattern, int n) {
  char digits[16];
  // Four digits are the least width, not a limit: 12 gives -0012 and 12345 gives -12345.
  std::snprintf(digits, sizeof digits, "-%04d", n);
  return pattern.parent_path() /
         (pattern.stem().string() + digits + pattern.extension().string());
}

// The first number of `pattern` that no file has, in *n; 0 or the error
// of the look.
int FirstFreeNumber(HostIo& io, const fs::path& pattern, int* n) {
  // Counts up from 1, so a gap left by a deleted file is filled first. On an error *n stays at the
  // number that was being looked at, which the caller puts into *written.
  for (*n = 1;; ++*n) {
    FileKind kind = FileKind::kNone;
    if (const int e = io.Kind(Numbered(pattern, *n), &kind)) return e;
    if (kind == FileKind::kNone) return 0;
  }
}

}  // namespace

bool ParsePaper(std::string_view text, Paper* paper) {
  std::string t(text);
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (t == "a4") *paper = Paper::kA4;
  else if (t == "letter") *paper = Paper::kLetter;
  else return false;
  return true;
}

PageGeometry PageGeometry::Of(const PrintoutSetup& setup, int widest) {
  PageGeometry g;
  g.width = setup.paper == Paper::kLetter ? 612 : 595.276;
  g.height = setup.paper == Paper::kLetter ? 792 : 841.89;
  const double content_width = std::max(kFramePoints, widest * kPointsPerUnit);
  const double content_height = std::max(1, setup.lines_per_page) * kLinePoints;
  // 160 columns of condensed print are 1600 units or 677.6 points; A4 leaves 577.3 between the
  // side margins, so the scale is 0.852. The 576-point frame fits both papers at scale 1.
  g.scale = std::min({1.0, (g.width - 2 * kSideMargin) / content_width,
                      (g.height - 2 * kEndMargin) / content_height});
  g.left = (g.width - content_width * g.scale) / 2;
  // 57 lines are 684 points and start at 36. 66 lines are 792: on A4 they fit unscaled, but 36 +
  // 792 passes 823.89, so the page is centred with its top at 24.9.
  g.top = kTopMargin + content_height * g.scale <= g.height - kEndMargin
              ? kTopMargin
              : (g.height - content_height * g.scale) / 2;
  return g;
}

PrintoutResult RenderPrintout(PrintoutFormat format, std::string_view text,
                              const PrintoutSetup& setup, PrintoutSink& sink) {
  PrintoutResult r;
  const PrintoutFont* font = FindPrintoutFont(&r.cause);
  if (!font) {
    r.error = kFileNotFound;
    return r;
  }
  const PrinterCodes& codes = PrinterCodesOf(setup.printer_type);
  const PageGeometry geometry =
      PageGeometry::Of(setup, WidestLine(text, codes, setup.lines_per_page));
  // Declared before the writer, which writes into it, so that it is destroyed after the writer.
  BufferedSink out(sink);
  const std::unique_ptr<PageWriter> writer = format == PrintoutFormat::kPdf
                                                 ? MakePdfWriter(out, geometry, *font, setup)
                                                 : MakeHtmlWriter(out, geometry, *font, setup);
  PageReader reader(text, codes, setup.lines_per_page);
  PrintedPage page;
  while (out.error() == 0 && reader.Next(&page)) {
    writer->Page(page);
    ++r.pages;
  }
  if (r.pages == 0 && out.error() == 0) {
    page.lines.clear();
    writer->Page(page);
    r.pages = 1;
  }
  std::string cause;
  const int finished = writer->Finish(&cause);
  // Finish may still write the end of the file into the buffer, so the flush comes after it and
  // the error is looked at last. The sink's own error goes first, as it carries the host's words
  // for the cause.
  out.Flush();
  if (out.error() != 0) {
    r.error = out.error();
    r.cause = out.cause();
  } else if (finished != 0) {
    r.error = finished;
    r.cause = cause;
  }
  return r;
}

PrintoutResult WritePrintoutFile(HostIo& io, PrintoutFormat format, std::string_view text,
                                 const PrintoutSetup& setup, const fs::path& path) {
  const fs::path staged = StagedName(path);
  PrintoutResult r = WriteStaged(io, format, text, setup, staged);
  if (r.error == 0 && (r.error = io.Rename(staged, path)) != 0) {
    r.cause = io.LastCause();
    io.Remove(staged);
  }
  return r;
}

PrintoutResult WriteNumberedPrintout(HostIo& io, PrintoutFormat format, std::string_view text,
                                     const PrintoutSetup& setup, const fs::path& pattern,
                                     fs::path* written) {
  int n = 1;
  PrintoutResult r;
  // This first look gives a provisional number, for the default title and for *written should
  // rendering fail.
  if ((r.error = FirstFreeNumber(io, pattern, &n)) != 0) {
    r.cause = io.LastCause();
    *written = Numbered(pattern, n);
    return r;
  }
  *written = Numbered(pattern, n);
  PrintoutSetup titled = setup;
  if (titled.title.empty()) titled.title = written->stem().string();
  const fs::path staged = StagedName(pattern);
  r = WriteStaged(io, format, text, titled, staged);
  if (r.error != 0) return r;
  // The number is taken under the lock, so that a file another session
  // wrote meanwhile is never replaced.
  FileLock lock;
  const fs::path lock_file = pattern.parent_path() / (pattern.stem().string() + ".LCK");
  // Only the second look and the rename happen under the lock; the slow rendering is already done.
  // The first step that fails ends the chain and leaves its number in r.error.
  if ((r.error = lock.Acquire(io, lock_file, LockMode::kExclusive, 5000)) == 0 &&
      (r.error = FirstFreeNumber(io, pattern, &n)) == 0) {
    *written = Numbered(pattern, n);
    r.error = io.Rename(staged, *written);
  }
  if (r.error != 0) {
    r.cause = io.LastCause();
    io.Remove(staged);
  }
  return r;
}

}  // namespace orbit
