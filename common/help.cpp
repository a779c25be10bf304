#include "common/help.h"

#include <vector>

#include "common/chain_codes.h"
#include "common/dialogues.h"
#include "common/editline.h"
#include "common/keyword_rows.h"
#include "common/names.h"
#include "common/screen_prims.h"
#include "common/text.h"

namespace orbit {
namespace {

// Channel of the tutorial data file while help is shown; chosen apart from
// the channels the programs keep open for their own files.
constexpr int kHelpChannel = 14;

// The help keywords, rows of KeywordTable: next page, previous page,
// select a topic, leave help.
const std::vector<int> kHelpKeywordRows = {kRowNext, kRowPrevious, kRowSelect, kRowEnd};

constexpr int kMaxHelpFields = 21;

int PageBackground(const CommonBlock& cb) { return IsMonochrome(cb) ? 0 : 1; }


// The tutorial data file, closed however help is left.
class HelpFile {
 public:
  explicit HelpFile(Runtime& rt) : rt_(rt) {}
  ~HelpFile() {
    if (open_) rt_.files.Close(kHelpChannel);
  }
  HelpFile(const HelpFile&) = delete;
  HelpFile& operator=(const HelpFile&) = delete;

  bool Open() {
    const CommonBlock& cb = rt_.cb;
    if (cb.HelpRecordLength < 1) return false;
    rt_.files.Close(kHelpChannel);
    if (rt_.files.OpenRandomExisting(kHelpChannel, StoredFileName(cb, cb.HelpDataFileName),
                                     cb.HelpRecordLength) != 0)
      return false;
    open_ = true;
    return true;
  }
  bool Read(int record_number, std::string& record) {
    return rt_.files.GetRecord(kHelpChannel, record_number, record) == 0;
  }

 private:
  Runtime& rt_;
  bool open_ = false;
};

// Length of the tutorial's key field (0 when the layout has none).
int KeyFieldLength(const CommonBlock& cb) {
  if (cb.HelpKeyField < 1 || cb.HelpKeyField > kMaxHelpFields) return 0;
  return cb.HelpFieldLayout(3, cb.HelpKeyField);
}

// The first `n` characters of a key, blank-padded.
std::string Prefix(std::string_view key, size_t n) {
  std::string p(key.substr(0, n));
  p.resize(n, ' ');
  return p;
}

bool ValidRecordNumber(const CommonBlock& cb, int record) {
  return record >= 1 && record <= cb.HelpIndexCount;
}

// Index position of the first entry whose key begins with the identifier,
// 0 when there is none (or its record number is out of range).
int LookUp(const CommonBlock& cb, std::string_view identifier) {
  const size_t n = identifier.size();
  if (Prefix(cb.HelpLastKey, n) < identifier) return 0;
  const int count = cb.HelpIndexCount < kHelpIndexCapacity ? cb.HelpIndexCount
                                                            : kHelpIndexCapacity;
  for (int i = 1; i <= count; ++i) {
    std::string key = Prefix(cb.HelpIndexKey(i), n);
    if (key < identifier) continue;
    if (key > identifier) return 0;
    return ValidRecordNumber(cb, cb.HelpIndexRecord(i)) ? i : 0;
  }
  return 0;
}

class HelpDialogue {
 public:
  HelpDialogue(Runtime& rt, HelpFile& file) : rt_(rt), cb_(rt.cb), file_(file) {}

  void Run(std::string_view identifier) {
    int found = LookUp(cb_, identifier);
    if (found == 0) return;
    first_ = found;
    if (!Show(found)) return;
    for (;;) {
      CommandPrompt(rt_, 0, kHelpKeywordRows);
      if (!AnyKeywordInUse(cb_, kHelpKeywordRows)) return;
      CommandAnswer a = CommandInput(rt_, Context::kPrompt, 0, kHelpKeywordRows);
      if (a.exit_code == kExitF2 || a.exit_code == kExitF3 || a.match == 4) return;
      bool ok = true;
      if (a.exit_code == kExitAltF4) {
        EditUserNotes(rt_);
      } else if (a.exit_code == kExitF1) {
        ok = Show(first_);
      } else if (a.match == 1) {
        ok = Show(shown_ + 1);
      } else if (a.match == 2) {
        ok = Show(shown_ - 1);
      } else if (a.match == 3) {
        ok = SelectTopic();
      }
      if (!ok) return;
    }
  }

 private:
  // Shows the entry at index position p; false on a file error.
  bool Show(int p) {
    if (p < 1) {
      shown_ = 1;
      return true;
    }
    if (p > cb_.HelpIndexCount || p > kHelpIndexCapacity ||
        !ValidRecordNumber(cb_, cb_.HelpIndexRecord(p)))
      p = first_;
    std::string record;
    if (!file_.Read(cb_.HelpIndexRecord(p), record)) return false;
    shown_ = p;
    ShowHelpPage(rt_, record);
    return true;
  }

  // Asks for an identifier and shows its first page; false when help is
  // to be left.
  bool SelectTopic() {
    Console& con = rt_.con;
    // The message area keeps the page's colours.
    ClearMessageArea(rt_);
    const int bg = PageBackground(cb_);
    con.Color(15, bg);
    PrintAt(rt_, cb_.MessageRow + 2, cb_.LeftMargin,
            " NOTE: ENTER  0.00.1  TO DISPLAY TABLE OF CONTENTS");
    FieldAnswer st = PromptField(rt_, Context::kPrompt, {.text = "ENTER SELECTION =>",
                                       .width = KeyFieldLength(cb_),
                                       .at = {.bg = bg, .clear_before = false}});
    const int code = st.exit_code;
    con.Color(7, 0);
    if (code == kExitF2 || code == kExitF3) return false;
    std::string id = TrimField(st.text);
    if (code == kExitF1 || id.find_first_not_of(' ') == std::string::npos) return true;
    int found = LookUp(cb_, id);
    if (found == 0) return true;
    first_ = found;
    return Show(found);
  }

  Runtime& rt_;
  CommonBlock& cb_;
  HelpFile& file_;
  int first_ = 1;  // first page of the topic
  int shown_ = 1;  // index position of the page shown
};

// Writes one field's text from the cursor: "{word}" shows the word with a
// blank on each side in the highlight colours; a "{" without a "}" at
// least two characters later shows as a blank and ends the highlighting.
void WriteHelpText(Runtime& rt, std::string_view text) {
  Console& con = rt.con;
  const bool mono = IsMonochrome(rt.cb);
  const int page_fg = 15, page_bg = mono ? 0 : 1;
  const int mark_fg = mono ? 0 : 15, mark_bg = mono ? 7 : 4;
  con.Color(page_fg, page_bg);
  size_t p = 0;
  while (p < text.size()) {
    size_t open = text.find('{', p);
    if (open == std::string_view::npos) {
      con.Print(text.substr(p));
      return;
    }
    con.Print(text.substr(p, open - p));
    size_t close = text.find('}', open + 1);
    if (close == std::string_view::npos || close < open + 2) {
      con.Print(" ");
      con.Print(text.substr(open + 1));
      return;
    }
    con.Color(mark_fg, mark_bg);
    con.Print(" ");
    con.Print(text.substr(open + 1, close - open - 1));
    con.Print(" ");
    con.Color(page_fg, page_bg);
    p = close + 1;
  }
}

}  // namespace

void ShowHelp(Runtime& rt, std::string_view identifier) {
  CommonBlock& cb = rt.cb;
  if (!HelpAvailable(cb)) return;
  const int width = KeyFieldLength(cb);
  if (identifier.empty() || static_cast<int>(identifier.size()) > width) return;
  HelpFile file(rt);
  if (!file.Open()) return;
  HelpDialogue(rt, file).Run(identifier);
  rt.con.Color(7, 0);
}

void ShowHelpPage(Runtime& rt, std::string_view record) {
  CommonBlock& cb = rt.cb;
  ClearScreenWithFrameMode(rt, Context::kPrompt, kFrameNone);
  const int fields = cb.HelpFieldCount < kMaxHelpFields ? cb.HelpFieldCount : kMaxHelpFields;
  const int width = cb.ScreenWidth > 0 && cb.ScreenWidth <= Screen::kCols ? cb.ScreenWidth
                                                                           : Screen::kCols;
  for (int f = 1; f <= fields; ++f) {
    const int row = cb.HelpFieldLayout(1, f);
    const int col = cb.HelpFieldLayout(2, f) + cb.HelpFieldLayout(4, f);
    const int len = cb.HelpFieldLayout(3, f);
    const int offset = cb.HelpFieldLayout(5, f);
    if (len <= 0 || offset < 1) continue;
    // A damaged layout never writes outside the screen.
    if (row < 1 || row > Screen::kRows || col < 1 || col > width) continue;
    std::string text;
    if (static_cast<size_t>(offset - 1) < record.size())
      text = std::string(record.substr(static_cast<size_t>(offset - 1), static_cast<size_t>(len)));
    text.resize(static_cast<size_t>(len), ' ');
    for (char& c : text)
      if (c == '\0') c = ' ';
    if (col + static_cast<int>(text.size()) - 1 > width)
      text.resize(static_cast<size_t>(width - col + 1));
    rt.con.Locate(row, col);
    WriteHelpText(rt, text);
  }
  rt.con.Color(7, 0);
}

void EditUserNotes(Runtime& rt) {
  CommonBlock& cb = rt.cb;
  Console& con = rt.con;
  const int notes_width = cb.RightMargin - cb.LeftMargin;

  // The key line is put back as it was when the notes are done.
  std::vector<Cell> key_line;
  const bool key_line_on_screen = cb.KeyLineRow >= 1 && cb.KeyLineRow <= Screen::kRows;
  if (key_line_on_screen)
    for (int c = 1; c <= Screen::kCols; ++c) key_line.push_back(con.screen().At(cb.KeyLineRow, c));

  con.Color(0, 7);
  PrintAt(rt, cb.MessageRow - 1, cb.LeftMargin, "TAKE NOTES!");
  PrintAt(rt, cb.MessageRow - 1, 15, "PRESS  End Key  WHEN DONE");
  con.Locate(cb.KeyLineRow, cb.LeftMargin);
  con.PrintRepeat(' ', cb.RightMargin);

  auto show_notes = [&] {
    con.Color(15, 0);
    for (int n = 1; n <= 3; ++n) {
      std::string note = cb.UserNotes(n);
      note.resize(static_cast<size_t>(notes_width), '_');
      PrintAt(rt, cb.MessageRow + n - 1, cb.LeftMargin, " " + note + " ");
    }
  };

  show_notes();
  int n = 1;
  for (;;) {
    con.Color(15, 0);
    EditState st = EditState::Field(cb.MessageRow + n - 1, cb.LeftMargin + 1,
                                    cb.RightMargin - cb.LeftMargin, cb.UserNotes(n));
    int code;
    {
      code = EditLine(rt, Context::kPrompt, st);
    }
    cb.UserNotes(n) = st.text;
    if (code == kExitBackOut) {
      show_notes();
      n = 1;
      continue;
    }
    if (code == kExitF1 || code == kExitF2 || code == kExitF3 || code == kExitEnd) break;
    if (++n > 3) {
      show_notes();
      n = 1;
    }
  }

  con.Color(0, 7);
  con.Locate(cb.MessageRow - 1, cb.LeftMargin);
  con.PrintRepeat(FirstCharOf(cb.FrameHorizontal), cb.RightMargin);
  for (size_t i = 0; i < key_line.size(); ++i) {
    const Cell& cell = key_line[i];
    int fg = cell.attr & 0x0F;
    int bg = (cell.attr >> 4) & 0x07;
    if (cell.attr & 0x80) fg += 16;
    con.Color(fg, bg);
    con.Locate(cb.KeyLineRow, static_cast<int>(i) + 1);
    con.PrintChar(cell.ch);
  }
  con.Color(7, 0);
  ClearMessageArea(rt);
}

}  // namespace orbit
