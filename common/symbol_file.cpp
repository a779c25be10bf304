/*
 * Reads and writes the glyph records of the symbol file in one go. Both directions take the record
 * length from the symbol size in the common block and return an error for a length below 1 before
 * they touch the file.
 */
#include "common/symbol_file.h"

#include "common/names.h"
#include "platform/errors.h"

namespace orbit {

namespace {
constexpr int kSymbolChannel = 14;

int RecordLength(const CommonBlock& cb) { return cb.SymbolWidth * cb.SymbolHeight; }
}  // namespace

std::string SymbolFileName(const CommonBlock& cb) { return ProgramDriveFile(cb, "SYMBOLW.LOG"); }

int ReadSymbolFile(Runtime& rt, SymbolGlyphSet& glyphs) {
  const int length = RecordLength(rt.cb);
  if (length < 1) return kBadRecordNumber;
  rt.files.Close(kSymbolChannel);
  if (int err = rt.files.OpenRandomExisting(kSymbolChannel, SymbolFileName(rt.cb), length)) return err;
  SymbolGlyphSet read;
  int err = rt.files.RecordCount(kSymbolChannel) >= kSymbolGlyphs ? 0 : kBadRecordNumber;
  for (int i = 1; err == 0 && i <= kSymbolGlyphs; ++i)
    err = rt.files.GetRecord(kSymbolChannel, i, read[static_cast<size_t>(i - 1)]);
  rt.files.Close(kSymbolChannel);
  // An error at record 20, say, must not leave the caller with a mix of new and old glyphs.
  if (err == 0) glyphs = read;
  return err;
}

int WriteSymbolRecords(Runtime& rt, const SymbolGlyphSet& glyphs) {
  const int length = RecordLength(rt.cb);
  if (length < 1) return kBadRecordNumber;
  std::string content;
  for (std::string glyph : glyphs) {
    // The records follow one another without separators, so each must have the exact length.
    glyph.resize(static_cast<size_t>(length), ' ');
    content += glyph;
  }
  return rt.files.ReplaceWhole(SymbolFileName(rt.cb), content);
}

}  // namespace orbit
