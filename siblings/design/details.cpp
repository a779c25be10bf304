// The field details of an accepted screen: for each data field in turn,
// on the message rows, its edit type, whether it is a key field, its
// access mode, video attribute, colours and value rule.
#include <algorithm>
#include <cstring>

#include "common/chain_codes.h"
#include "common/dialogues.h"
#include "common/help.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "definition/definition.h"
#include "definition/rules.h"
#include "display/paint.h"
#include "display/rule_messages.h"
#include "platform/files.h"
#include "siblings/design/design.h"
#include "siblings/design/details.h"

namespace orbit {

namespace {

// A rule longer than this is shown cut; Take compares against the cut text, so plain Enter still
// keeps the whole rule.
constexpr int kRuleWidth = 70;
// Caps the edit type prompt below the length of a very long field. In a field of 80, a newly typed
// format of 60 letters has its last letter repeated over positions 61 to 80.
constexpr int kMostTypeWidth = 60;

enum class Detail { kEditType, kKey, kAccess, kVideo, kForeground, kBackground, kRule };

// One prompt of the field details. `derived`: asked for a derived screen
// too (whose edit types, keys and rules come from its base screen).
struct DetailStep {
  Detail detail;
  const char* prompt;
  const char* hint;
  bool derived;
};
// Asked in this order. The key question must come before the access mode, because Asked looks at
// the key mark just stored to decide whether the access mode is still open.
constexpr DetailStep kDetailSteps[] = {
    {Detail::kEditType, "EDIT TYPE =>",
     "A LETTER  B LETTER/DIGIT  N DIGIT  L ANY, PER POSITION; Q I $ NUMERIC FIELD", false},
    {Detail::kKey, "KEY FIELD ? (Y/N) =>", "KEY FIELDS MAKE UP THE RECORD KEY, IN SCREEN ORDER", false},
    {Detail::kAccess, "ACCESS MODE (R/W) =>", "R - READ ONLY,  W - READ AND WRITE", true},
    {Detail::kVideo, "VIDEO (N/B/H) =>", "N - NORMAL,  B - BRIGHT,  H - HIDDEN", true},
    {Detail::kForeground, "FOREGROUND COLOUR (1-9) =>", "", true},
    {Detail::kBackground, "BACKGROUND COLOUR (1-9) =>", "", true},
    {Detail::kRule, "RULE=>", "A VALUE LIST (ITEMS OF THE FIELD'S LENGTH) OR ASSIGN/COMPUTE/TALLY/LOOKUP", false},
};
constexpr int kStepCount = static_cast<int>(sizeof kDetailSteps / sizeof kDetailSteps[0]);

constexpr const char* kKeyLine =
    "KEYS: Enter KEEP, F1 FIELD AGAIN, F2 KEEP THE REST, F3 ABANDON, F4 HELP";

// One letter of a word list ("READ WRITE" as R, W), the value's position.
constexpr const char kAccessLetters[] = " RW";
constexpr const char kVideoLetters[] = " NBH";

// Turns a stored code into its letter. Position 0 is a blank standing for "not set", so with " RW"
// the value 2 gives "W", while 0 and anything past the end give an empty text.
std::string Letter(const char* letters, int value) {
  const int n = static_cast<int>(std::char_traits<char>::length(letters));
  return value >= 1 && value < n ? std::string(1, letters[value]) : "";
}

// Walks the data fields and, within each, the steps of kDetailSteps. Accepted answers go straight
// into the tables of the common block, so later steps and repaints see them at once; only F1 takes
// back what was entered, and only for the current field.
class FieldDetails {
 public:
  FieldDetails(Runtime& rt, bool derived) : rt_(rt), cb_(rt.cb), derived_(derived) {}

  DetailsEnd Run() {
    const int n = std::clamp<int>(cb_.FieldTotal, 0, kMaxFieldsCapacity);
    // Found before the questions start, since the first field with a data length counts as a key
    // whatever its key mark says. Entries without data length are passed over here and below.
    first_data_ = 0;
    for (int i = 1; i <= n && first_data_ == 0; ++i)
      if (cb_.FieldTable(i, kDataLength) > 0) first_data_ = i;
    for (int i = 1; i <= n; ++i) {
      if (cb_.FieldTable(i, kDataLength) <= 0) continue;
      const DetailsEnd end = Field(i);
      // Only kNext goes on to the following field; F2 and F3 end the whole round from inside
      // Field.
      if (end != DetailsEnd::kNext) return end;
    }
    return DetailsEnd::kDone;
  }

 private:
  // Evaluated anew before each prompt, so an answer can remove a later question: after "Y" to the
  // key question the access mode is skipped. A derived screen gets no key question, but its key
  // marks still suppress the access mode.
  bool Asked(const DetailStep& step, int i) const {
    if (derived_ && !step.derived) return false;
    const bool key = i == first_data_ || cb_.FieldTable(i, kKeyPosition) > 0;
    if (step.detail == Detail::kKey) return i != first_data_;
    if (step.detail == Detail::kAccess) return !key;  // key fields are always WRITE
    return true;
  }

  void Paint(int i) {
    PaintDefinition(rt_, Context::kDesign);
    const int row = cb_.FieldTable(i, kRow);
    // The data starts right after the title: column 10 with a title length of 6 gives 16.
    const int col = cb_.FieldTable(i, kColumn) + cb_.FieldTable(i, kTitleLength);
    if (row >= 1 && row <= cb_.MessageRow - 2 && col >= 1 && col <= cb_.ScreenWidth) {
      rt_.con.Color(0, 7);  // the field being described
      rt_.con.Locate(row, col);
      // Cut at the right edge of the screen: with a width of 80, a field of 20 starting in column
      // 70 gets 11 underscores.
      rt_.con.PrintRepeat('_', std::min<int>(cb_.FieldTable(i, kDataLength), cb_.ScreenWidth - col + 1));
    }
    rt_.con.Color(0, 7);
    PrintAt(rt_, cb_.KeyLineRow, cb_.LeftMargin, kKeyLine);
    rt_.con.Color(7, 0);
  }

  std::string Current(Detail d, int i) const {
    switch (d) {
      case Detail::kEditType: {
        const std::string format = ExpandEditSpec(cb_, i);
        // A numeric type is shown as one letter because Take accepts no more than one for it;
        // other types show a letter per position.
        return IsNumericSpec(cb_, cb_.FieldEditSpec(i)) ? format.substr(0, 1) : format;
      }
      case Detail::kKey: return cb_.FieldTable(i, kKeyPosition) > 0 ? "Y" : "N";
      case Detail::kAccess: return Letter(kAccessLetters, cb_.FieldTable(i, kAccessMode));
      case Detail::kVideo: return Letter(kVideoLetters, cb_.FieldTable(i, kVideoAttribute));
      case Detail::kForeground:
      case Detail::kBackground: {
        const int v = cb_.FieldTable(i, d == Detail::kForeground ? kForeground : kBackground);
        return v >= 1 && v <= 9 ? std::to_string(v) : "";
      }
      case Detail::kRule: return cb_.FieldRule(i);
    }
    return "";
  }

  int Width(Detail d, int i) const {
    if (d == Detail::kEditType) return std::clamp<int>(cb_.FieldTable(i, kDataLength), 1, kMostTypeWidth);
    if (d == Detail::kRule) return kRuleWidth;
    return 1;
  }

  // Takes the typed value; false when it is refused (the step is asked
  // again).
  bool Take(Detail d, int i, const std::string& typed, const std::string& shown) {
    // Enter on the value as shown keeps it (a rule longer than the field
    // shows included).
    if (typed == TrimField(shown)) return true;
    // All answers but the rule are judged in upper case; the rule is stored as typed.
    const std::string v = UpperCased(cb_, typed);
    const int width = cb_.FieldTable(i, kDataLength);
    switch (d) {
      case Detail::kEditType: {
        if (v.empty()) {
          cb_.FieldEditSpec(i).clear();
          return true;
        }
        // The first letter decides the family, and the rest must belong to it: a numeric code
        // stands alone, and a per-position format may use only A, B, N and L.
        const bool numeric = cb_.NumericTypeCodes.find(v[0]) != std::string::npos;
        const std::string letters = numeric ? cb_.NumericTypeCodes : std::string("ABNL");
        if (v.find_first_not_of(letters) != std::string::npos || (numeric && v.size() > 1)) {
          ShowMessage(rt_, 96, "EDIT SPECS. OF FIELD" + NumberText(i) +
                                   " ARE INCORRECT/INCOMPATIBLE WITH FORMAT    ");
          return false;
        }
        // A format shorter than the field goes on with its last letter.
        std::string format = v;
        if (static_cast<int>(format.size()) < width)
          format.append(static_cast<size_t>(width) - format.size(), format.back());
        // With a width of 5, "AN" has become "ANNNN" by now, and a single numeric code has been
        // repeated over all five positions.
        cb_.FieldEditSpec(i) = EncodeEditSpec(cb_, format, width);
        return true;
      }
      case Detail::kKey:
        if (v != "Y" && v != "N") return false;
        // The 1 only marks the field as a key and gives no rank: two fields answered "Y" both hold
        // 1.
        cb_.FieldTable(i, kKeyPosition) = v == "Y" ? 1 : 0;
        // 2 is the position of "W" in kAccessLetters. It is set here because the access question
        // is skipped for a key field.
        if (v == "Y") cb_.FieldTable(i, kAccessMode) = 2;
        return true;
      case Detail::kAccess:
      case Detail::kVideo: {
        const char* letters = d == Detail::kAccess ? kAccessLetters : kVideoLetters;
        const int column = d == Detail::kAccess ? kAccessMode : kVideoAttribute;
        if (v.empty()) {
          cb_.FieldTable(i, column) = 0;
          return true;
        }
        // The search starts past the blank but the position is counted from it, so "B" in " NBH"
        // is stored as 2 and Letter reads it back as "B".
        const char* at = v.size() == 1 ? std::strchr(letters + 1, v[0]) : nullptr;
        if (!at) return false;
        cb_.FieldTable(i, column) = static_cast<int16_t>(at - letters);
        return true;
      }
      case Detail::kForeground:
      case Detail::kBackground: {
        const int column = d == Detail::kForeground ? kForeground : kBackground;
        if (v.empty()) {
          cb_.FieldTable(i, column) = 0;
          return true;
        }
        if (v.size() != 1 || v[0] < '1' || v[0] > '9') return false;
        cb_.FieldTable(i, column) = static_cast<int16_t>(v[0] - '0');
        return true;
      }
      case Detail::kRule: {
        // CheckRule reads the rule from the tables; a refused rule gives way
        // to the one the field had, so that Enter after the refusal keeps
        // that one and not the refused text.
        const std::string before = cb_.FieldRule(i);
        // Stored before it is checked, and an emptied rule takes the same path as any other.
        cb_.FieldRule(i) = typed;
        RuleMessages messages(rt_, Context::kDesign);
        const int outcome = CheckRule(rt_, i, messages);
        if (outcome == kRuleBadEditSpec) PressAnyKey(rt_);  // 96 waits for no key of its own here
        if (outcome != kRuleOk) cb_.FieldRule(i) = before;
        return outcome == kRuleOk;
      }
    }
    return false;
  }

  // Fills the first and third message rows; the prompt goes on the row between. Being redrawn for
  // each prompt, it shows "KEY" as soon as the key question is answered with "Y".
  void ShowHeader(int i, const DetailStep& step) {
    CommonBlock& cb = cb_;
    rt_.con.Color(7, 0);
    ClearMessageArea(rt_);
    rt_.con.Color(15, IsMonochrome(cb) ? 0 : 1);
    PrintAt(rt_, cb.MessageRow, cb.LeftMargin,
            "FIELD" + NumberText(i) + cb.FieldTitle(i) + "  LENGTH" +
                NumberText(cb.FieldTable(i, kDataLength)) +
                (i == first_data_ || cb.FieldTable(i, kKeyPosition) > 0 ? " KEY" : ""));
    rt_.con.Color(7, 0);
    std::string hint = step.hint;
    if (step.detail == Detail::kForeground || step.detail == Detail::kBackground) {
      // ParmString holds the colour names in slots of five characters: colour 3 is read from
      // offset 10. It must be at least 40 characters long, since substr throws when its start lies
      // beyond the end.
      for (int c = 1; c <= 9; ++c)
        hint += std::to_string(c) + " " + TrimField(cb.ParmString.substr(static_cast<size_t>(5 * (c - 1)), 5)) + " ";
    }
    PrintAt(rt_, cb.MessageRow + 2, cb.LeftMargin, hint.substr(0, static_cast<size_t>(cb.RightMargin - 1)));
  }

  DetailsEnd Field(int i) {
    // Copied before any step writes to the tables, so that F1 can put the field back and begin
    // again at the first step. Fields finished earlier are not restored.
    const ScreenFileEntry saved = EntryOfTables(cb_, i);
    Paint(i);
    for (int s = 0; s < kStepCount;) {
      const DetailStep& step = kDetailSteps[s];
      if (!Asked(step, i)) {
        ++s;
        continue;
      }
      ShowHeader(i, step);
      FieldPrompt p;
      p.text = step.prompt;
      p.width = Width(step.detail, i);
      const std::string shown = Current(step.detail, i).substr(0, static_cast<size_t>(p.width));
      p.initial = shown;
      p.at.row = cb_.MessageRow + 1;
      // Clearing the message rows here would wipe the header and hint just printed.
      p.at.clear_before = false;
      const FieldAnswer a = PromptField(rt_, Context::kDesign, p);
      rt_.con.Color(7, 0);
      switch (a.exit_code) {
        case kExitF1:
          PutEntryInTables(cb_, i, saved);
          s = 0;
          continue;
        case kExitF2:
        case kExitEnd:
          // The text in the current prompt is not taken; this field's earlier answers stay, and
          // later fields keep what the tables hold.
          return DetailsEnd::kDone;
        case kExitF3:
          // Answers already given stay in the tables; the caller abandons the design without
          // storing it.
          return DetailsEnd::kAbandon;
        case kExitF4:
          if (HelpAvailable(cb_)) ShowHelp(rt_, "1.04");
          // The layout is drawn again after help, and the same step is asked once more because s
          // has not moved.
          Paint(i);
          continue;
        case kExitAltF4:
          EditUserNotes(rt_);
          continue;
        default:
          break;
      }
      if (Take(step.detail, i, TrimField(a.text), shown)) ++s;
      else rt_.con.Beep();
    }
    return DetailsEnd::kNext;
  }

  Runtime& rt_;
  CommonBlock& cb_;
  bool derived_;
  // Field numbers start at 1, so 0 matches none until Run has searched.
  int first_data_ = 0;
};

}  // namespace

// Returns kDone or kAbandon, never kNext; a screen without data fields gives kDone without a
// question. The answers are left in the tables, where the caller's consistency check and the
// storing find them.
DetailsEnd AskFieldDetails(Runtime& rt, bool derived) {
  FieldDetails details(rt, derived);
  return details.Run();
}

}  // namespace orbit
