/*
 * Keeps the 36 large-symbol glyphs as flat strings in row order, and reads, writes and draws them.
 * Reading and writing take the record length from SymbolWidth and SymbolHeight in the common
 * block, while SymbolGlyph goes by its arguments alone. Glyphs drawn for one size must therefore
 * be written while the common block holds that size, or their records are padded or cut to another
 * length.
 */
#include "common/symbol_file.h"

#include <array>

#include "common/names.h"
#include "platform/errors.h"

namespace orbit {

namespace {
constexpr int kSymbolChannel = 14;

// 7 x 7 gives 49 bytes, 5 x 5 gives 25. A zero in either dimension gives 0, which reading and
// writing both refuse before they touch the file.
int RecordLength(const CommonBlock& cb) { return cb.SymbolWidth * cb.SymbolHeight; }
}  // namespace

std::string SymbolFileName(const CommonBlock& cb) { return ProgramDriveFile(cb, "SYMBOLW.LOG"); }

int ReadSymbolFile(Runtime& rt, SymbolGlyphSet& glyphs) {
  const int length = RecordLength(rt.cb);
  if (length < 1) return kBadRecordNumber;
  // The channel may still be open from earlier use, so it is released before it is opened with
  // this record length.
  rt.files.Close(kSymbolChannel);
  if (int err = rt.files.OpenRandomExisting(kSymbolChannel, SymbolFileName(rt.cb), length)) return err;
  // Records go into a local set first, so a failure at, say, record 20 cannot leave the caller
  // with a mixture of old and new glyphs.
  SymbolGlyphSet read;
  // The count depends on the current record length: a 900-byte file of 5 x 5 glyphs has too few
  // records of 49 bytes and is refused when the size is 7 x 7.
  int err = rt.files.RecordCount(kSymbolChannel) >= kSymbolGlyphs ? 0 : kBadRecordNumber;
  // Records count from 1 and the array from 0. The first error ends the loop without returning, so
  // that the channel is still closed below.
  for (int i = 1; err == 0 && i <= kSymbolGlyphs; ++i)
    err = rt.files.GetRecord(kSymbolChannel, i, read[static_cast<size_t>(i - 1)]);
  rt.files.Close(kSymbolChannel);
  if (err == 0) glyphs = read;
  return err;
}

int WriteSymbolRecords(Runtime& rt, const SymbolGlyphSet& glyphs) {
  const int length = RecordLength(rt.cb);
  if (length < 1) return kBadRecordNumber;
  std::string content;
  // Each glyph is taken by value because the resize changes it; the caller's set stays as it was.
  for (std::string glyph : glyphs) {
    // Records have no separators, so record i is found only by its offset, (i - 1) * length. At 49
    // bytes record 2 starts at offset 49; one glyph of another length would shift all that follow.
    glyph.resize(static_cast<size_t>(length), ' ');
    content += glyph;
  }
  return rt.files.ReplaceWhole(SymbolFileName(rt.cb), content);
}

// ---- the glyphs ------------------------------------------------------------------

namespace {

// Block capitals and digits, "X" for the block character; the 36th glyph is
// the zero with its diagonal stroke.
const std::array<const char*, 36> kGlyphs7 = {
    ".XXXXX.X.....XX.....XXXXXXXXX.....XX.....XX.....X",  // A
    "XXXXXX.X.....XX.....XXXXXXX.X.....XX.....XXXXXXX.",  // B
    ".XXXXX.X.....XX......X......X......X.....X.XXXXX.",  // C
    "XXXXX..X....X.X.....XX.....XX.....XX....X.XXXXX..",  // D
    "XXXXXXXX......X......XXXXX..X......X......XXXXXXX",  // E
    "XXXXXXXX......X......XXXXX..X......X......X......",  // F
    ".XXXXX.X.....XX......X..XXXXX.....XX.....X.XXXXX.",  // G
    "X.....XX.....XX.....XXXXXXXXX.....XX.....XX.....X",  // H
    "XXXXXXX...X......X......X......X......X...XXXXXXX",  // I
    "..XXXXX.....X......X......X......X.X....X..XXXX..",  // J
    "X....X.X...X..X..X...XXX....X..X...X...X..X....X.",  // K
    "X......X......X......X......X......X......XXXXXXX",  // L
    "X.....XXX...XXX.X.X.XX..X..XX.....XX.....XX.....X",  // M
    "X.....XXX....XX.X...XX..X..XX...X.XX....XXX.....X",  // N
    ".XXXXX.X.....XX.....XX.....XX.....XX.....X.XXXXX.",  // O
    "XXXXXX.X.....XX.....XXXXXXX.X......X......X......",  // P
    ".XXXXX.X.....XX.....XX.....XX...X.XX....X..XXXX.X",  // Q
    "XXXXXX.X.....XX.....XXXXXXX.X...X..X....X.X.....X",  // R
    ".XXXXX.X.....XX.......XXXXX.......XX.....X.XXXXX.",  // S
    "XXXXXXX...X......X......X......X......X......X...",  // T
    "X.....XX.....XX.....XX.....XX.....XX.....X.XXXXX.",  // U
    "X.....XX.....XX.....X.X...X..X...X...X.X.....X...",  // V
    "X.....XX.....XX.....XX..X..XX.X.X.XXX...XXX.....X",  // W
    "X.....X.X...X...X.X.....X.....X.X...X...X.X.....X",  // X
    "X.....X.X...X...X.X.....X......X......X......X...",  // Y
    "XXXXXXX.....X.....X.....X.....X.....X.....XXXXXXX",  // Z
    "...X.....XX....X.X......X......X......X....XXXXX.",  // 1
    ".XXXXX.X.....X......X..XXXX..X.....X......XXXXXXX",  // 2
    ".XXXXX.X.....X......X..XXXX.......XX.....X.XXXXX.",  // 3
    "....XX....X.X...X..X..X...X.XXXXXXX.....X......X.",  // 4
    "XXXXXXXX......XXXXXX.......X......XX.....X.XXXXX.",  // 5
    ".XXXXX.X......X......XXXXXX.X.....XX.....X.XXXXX.",  // 6
    "XXXXXXX......X.....X.....X.....X......X......X...",  // 7
    ".XXXXX.X.....XX.....X.XXXXX.X.....XX.....X.XXXXX.",  // 8
    ".XXXXX.X.....XX.....X.XXXXXX......X......X.XXXXX.",  // 9
    ".XXXXX.X....XXX...X.XX..X..XX.X...XXX....X.XXXXX.",  // slashed zero
};

// Same order as kGlyphs7, since SymbolGlyph uses one index for both tables, but in rows of five:
// each pattern needs 25 characters, and the digit 1 is glyph 27.
const std::array<const char*, 36> kGlyphs5 = {
    ".XXX.X...XXXXXXX...XX...X",  // A
    "XXXX.X...XXXXX.X...XXXXX.",  // B
    ".XXXXX....X....X.....XXXX",  // C
    "XXXX.X...XX...XX...XXXXX.",  // D
    "XXXXXX....XXXX.X....XXXXX",  // E
    "XXXXXX....XXXX.X....X....",  // F
    ".XXXXX....X.XXXX...X.XXX.",  // G
    "X...XX...XXXXXXX...XX...X",  // H
    "XXXXX..X....X....X..XXXXX",  // I
    "..XXX...X....X.X..X..XX..",  // J
    "X...XX..X.XXX..X..X.X...X",  // K
    "X....X....X....X....XXXXX",  // L
    "X...XXX.XXX.X.XX...XX...X",  // M
    "X...XXX..XX.X.XX..XXX...X",  // N
    ".XXX.X...XX...XX...X.XXX.",  // O
    "XXXX.X...XXXXX.X....X....",  // P
    ".XXX.X...XX.X.XX..X..XX.X",  // Q
    "XXXX.X...XXXXX.X..X.X...X",  // R
    ".XXXXX.....XXX.....XXXXX.",  // S
    "XXXXX..X....X....X....X..",  // T
    "X...XX...XX...XX...X.XXX.",  // U
    "X...XX...XX...X.X.X...X..",  // V
    "X...XX...XX.X.XXX.XXX...X",  // W
    "X...X.X.X...X...X.X.X...X",  // X
    "X...X.X.X...X....X....X..",  // Y
    "XXXXX...X...X...X...XXXXX",  // Z
    "..X...XX....X....X...XXX.",  // 1
    "XXXX.....X.XXX.X....XXXXX",  // 2
    "XXXX.....X.XXX.....XXXXX.",  // 3
    "X..X.X..X.XXXXX...X....X.",  // 4
    "XXXXXX....XXXX.....XXXXX.",  // 5
    ".XXX.X....XXXX.X...X.XXX.",  // 6
    "XXXXX....X...X...X....X..",  // 7
    ".XXX.X...X.XXX.X...X.XXX.",  // 8
    ".XXX.X...X.XXXX....X.XXX.",  // 9
    ".XXX.X..XXX.X.XXX..X.XXX.",  // slashed zero
};

}  // namespace

std::string SymbolGlyph(int i, int width, int height, int block_char) {
  // Tested before the multiplication, because a negative size converted to size_t would become a
  // huge length.
  if (width < 1 || height < 1) return {};
  std::string glyph(static_cast<size_t>(width) * static_cast<size_t>(height), ' ');
  // A number outside 1-36 still gives a blank glyph of full size, so the result has width * height
  // characters either way.
  if (i < 1 || i > 36) return glyph;
  const char* pattern = nullptr;
  if (width == 7 && height == 7) pattern = kGlyphs7[static_cast<size_t>(i - 1)];
  if (width == 5 && height == 5) pattern = kGlyphs5[static_cast<size_t>(i - 1)];
  if (!pattern) return glyph;
  // Position k is row * width + column, both from 0: in a 7 x 7 glyph k = 7 is the left end of the
  // second row. The loop runs by the glyph's size and does not look for the pattern's end, so a
  // pattern must be exactly as long as its size demands.
  for (size_t k = 0; k < glyph.size(); ++k)
    if (pattern[k] == 'X') glyph[k] = static_cast<char>(block_char);
  return glyph;
}

}  // namespace orbit
