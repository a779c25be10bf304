/*
 * Prompts for a hidden access name, checks or renames it in the administration files, and goes
 * back to the earlier name when a check fails. A menu operation reads the name with AskAccessName
 * and parks it in AccessState beside the name it replaces; CheckAccessBeforeOption then runs
 * VerifyAccessName on it. A name taken with key U is in force before it is checked, while a rename
 * is carried out at once and cb.AccessName changes only after it succeeds. `previous` must be set
 * before a check, since a failed one copies it back. The data drive prompt shares only the message
 * area.
 */
#include "main/access.h"

#include "common/names.h"
#include "common/admin_files.h"
#include "common/dialogues.h"
#include "common/editline.h"
#include "common/file_messages.h"
#include "common/help.h"
#include "common/prologue.h"
#include "common/screen_prims.h"
#include "common/text.h"
#include "main/installation_write.h"
#include "common/keyword_file.h"
#include "main/keywords.h"
#include "common/system_parameters.h"
#include "main/sysparams.h"
#include "platform/errors.h"

namespace orbit {
namespace {

// The Enter-key symbol of the prompts.
constexpr const char* kEnterSymbol = "\x11\xC4\xD9";

void PromptColours(Runtime& rt) {
  if (IsMonochrome(rt.cb))
    rt.con.Color(7, 0);
  else
    rt.con.Color(15, 4);
}

std::string FourCharacters(std::string name) {
  name.resize(4, ' ');
  return name;
}

// Draws the note, the prompt and an empty field; returns the field's first
// column.
int DrawAccessPrompt(Runtime& rt, bool rename_mode) {
  CommonBlock& cb = rt.cb;
  Console& con = rt.con;
  con.Color(0, 7);
  PrintAt(rt, cb.MessageRow - 1, cb.LeftMargin,
          std::string("NOTE: ACCESS NAME IS HIDDEN, PRESS ") + kEnterSymbol +
              " Key  WHEN DONE ");
  PromptColours(rt);
  ClearMessageArea(rt);
  PrintAt(rt, cb.MessageRow, 44, "MEMORIZE FOR FUTURE USE");
  // This print has to come last: the cursor it leaves behind is what con.Col() returns as the
  // field's first column, 26 columns after LeftMargin, or 30 with "NEW ".
  PrintAt(rt, cb.MessageRow, cb.LeftMargin,
          std::string("ENTER ") + (rename_mode ? "NEW " : "") + "ACCESS NAME (####)=>");
  return con.Col();
}

enum FullFieldAnswer { kFullAccept, kFullRestart };

// A full field waits, with the hidden colours, for Enter (accept),
// Backspace or an extended key (start again); other keys are ignored.
FullFieldAnswer WaitOnFullField(Runtime& rt, int row, int col) {
  Console& con = rt.con;
  con.Color(0, 0);
  for (;;) {
    con.Locate(row, col > 80 ? 80 : col);
    con.ShowCursor(0, rt.cb.CursorStopLine);
    Key k = con.WaitKey();
    con.HideCursor();
    if (k.IsChar(chr::kEnter)) return kFullAccept;
    if (k.extended || k.IsChar(chr::kBackspace)) return kFullRestart;
  }
}

}  // namespace

bool HasDefaultAccessName(const CommonBlock& cb) {
  // Positions 51-54 are offsets 50-53, hence the 54 characters. The size test also keeps compare()
  // from throwing on a string shorter than 50.
  return cb.ParmString.size() >= 54 && cb.ParmString.compare(50, 4, "????") != 0;
}

int AskAccessName(Runtime& rt, std::string& working, bool rename_mode) {
  CommonBlock& cb = rt.cb;
  Console& con = rt.con;
  if (rename_mode &&
      AskYesNo(rt, {.text = "YOU ARE ABOUT TO RENAME CURRENT ACCESS NAME, ARE YOU SURE ? (Y/N)",
                    .help_id = "0.05"}) != YesNo::kYes)
    return kAccessRebuildMenu;
  // A restart comes back here and draws an empty field. The inner loop keeps the same EditState,
  // so text typed so far survives exits that are not acted on.
  for (;;) {
    int col = DrawAccessPrompt(rt, rename_mode);
    EditState es = EditState::Field(cb.MessageRow, col, 4, "    ");
    bool restart = false;
    bool accepted = false;
    while (!restart && !accepted) {
      es.hidden = true;
      con.Locate(es.row, es.col);
      int code = EditLine(rt, Context::kPlain, es);
      switch (code) {
        case kExitF1:
        case kExitF2:
        case kExitF3:
          con.Color(7, 0);
          return kAccessEndSession;
        case kExitAltF4:
          restart = true;
          break;
        case kExitF4:
          if (HelpAvailable(cb)) {
            ShowHelp(rt, "0.05");
            return kAccessRebuildMenu;
          }
          break;
        case kExitEnter:
          accepted = true;
          break;
        // Only a cursor past field_end means the field has been filled. WaitOnFullField then
        // decides between taking the name and throwing all of it away.
        case kExitFull:
        case kExitRight:
          if (es.cursor > es.field_end) {
            accepted = WaitOnFullField(rt, es.row, es.cursor) == kFullAccept;
            restart = !accepted;
          }
          break;
        default:
          break;  // any other exit: editing goes on where it stopped
      }
      if (!restart && !accepted) {
        es.col = es.cursor < es.field_start   ? es.field_start
                 : es.cursor > es.field_end ? es.field_end
                                              : es.cursor;
      }
    }
    if (!accepted) continue;
    con.Color(0, 7);
    con.Locate(cb.MessageRow - 1, cb.LeftMargin);
    con.PrintRepeat(FirstCharOf(cb.FrameHorizontal), cb.RightMargin);
    con.Color(7, 0);
    con.Locate(cb.MessageRow, es.cursor > 80 ? 80 : es.cursor);
    // Names are compared upper-cased as a whole, wherever the cursor was
    // left when Enter was pressed.
    working = UpperCased(cb, es.text);
    return kAccessAccepted;
  }
}

bool UserListPresent(Runtime& rt, const std::string& file_name) {
  if (!rt.files.Exists(file_name)) return false;
  std::vector<KeywordEntry> rows;
  const bool present = ReadKeywordList(rt, file_name, rows) > 0;
  if (!present) rt.files.Kill(file_name);
  return present;
}

void CarryUserKeywordList(Runtime& rt, Orbit1State& st, const std::string& old_name,
                          const std::string& new_name) {
  CommonBlock& cb = rt.cb;
  const std::string new_list = ProgramDriveFile(cb, UserListFileName(new_name));
  const std::string old_list = ProgramDriveFile(cb, UserListFileName(old_name));
  // File errors are of no consequence here: the lists stay as they are.
  if (UserListPresent(rt, new_list)) {
    rt.files.Kill(old_list);
  } else if (UserListPresent(rt, old_list)) {
    // The test above has removed a file of the new name that held no records, so such a file does
    // not stand in the way of the rename.
    rt.files.Rename(old_list, new_list);
  }
  const std::string old4 = FourCharacters(old_name);
  if (cb.ParmString.size() >= 54 && cb.ParmString.compare(50, 4, old4) == 0) {
    st.params.DefaultAccessName = FourCharacters(new_name);
    cb.ParmString.replace(50, 4, st.params.DefaultAccessName);
    // The list loaded for the default name now goes by the new name.
    if (st.UserListName == UserListFileName(old_name)) st.UserListName = UserListFileName(new_name);
    // The new name stays in effect for the session when PARM.SYS cannot
    // be written; the user is told why.
    const std::string parm = ProgramDriveFile(cb, "PARM.SYS");
    const int e = WriteParmSys(rt, parm, st.params);
    if (e && e != kFileInUse) ShowMessage(rt, 5, CannotStoreText(rt, parm, e), {.clear_after = true});
  }
}

bool VerifyAccessName(Runtime& rt, Orbit1State& st, const std::string& working,
                      bool rename_mode) {
  CommonBlock& cb = rt.cb;
  bool valid = false;
  if (!rename_mode) {
    valid = FindAccessName(rt, working) > 0;
  } else {
    const std::string old_name = cb.AccessName;
    // Held to the end of this block, so SCREEN.ADM, FORM.ADM, the keyword list and PARM.SYS change
    // under one lock. Locks taken again on the way are re-entrant within the session.
    InstallationWrite hold(rt, ScreenAdmName(cb));
    if (!hold.held()) {
      rt.files.CloseAll();
      return false;  // in use by another session: already told
    }
    // SCREEN.ADM alone decides whether the rename is valid; FORM.ADM follows only after it
    // succeeded. cb.AccessName still holds the old name and is left for the caller to change.
    if (RenameAccessName(rt, old_name, working, ScreenAdmName(cb))) {
      rt.files.CloseAll();
      RenameAccessName(rt, old_name, working, FormAdmName(cb));
      CarryUserKeywordList(rt, st, old_name, working);
      valid = true;
    }
  }
  if (!valid) {
    const bool mono = IsMonochrome(cb);
    ShowMessage(rt, 20, working + " IS INVALID",
                {.row = cb.MessageRow + 1, .fg = mono ? 7 : 15, .bg = mono ? 0 : 4,
                 .clear_before = false});
  }
  rt.files.CloseAll();
  rt.con.Color(7, 0);
  ClearMessageArea(rt);
  return valid;
}

int AskDataDrive(Runtime& rt) {
  CommonBlock& cb = rt.cb;
  Console& con = rt.con;
  for (;;) {
    con.Color(7, 0);
    ClearMessageArea(rt);
    con.Color(15, 0);
    PrintAt(rt, cb.MessageRow, cb.LeftMargin + 8,
            "ENTER DATA DISKETTE DRIVE (A - " + cb.LastDriveLetter + ") =>");
    KeyAnswer a = GetKey(rt);
    con.Color(7, 0);
    ClearMessageArea(rt);
    if (IsF1ToF3(a.code)) return kDriveDone;
    if (a.code == kKeyF4 && HelpAvailable(cb)) {
      ShowHelp(rt, "0.04.3");
      return kDriveAskAgain;
    }
    if (a.Char() == '\0') continue;
    uint8_t c = a.key.code;
    if (c == ' ' || c == chr::kEnter) {
      cb.DataDriveLetter = " ";
      return kDriveDone;
    }
    // With LastDriveLetter "C" (67), "B" (66) is taken and "D" (68) asks again. When
    // LastDriveLetter is empty no letter passes, and the user leaves with a blank, Enter or a
    // function key.
    if (c >= 'A' && !cb.LastDriveLetter.empty() &&
        c <= static_cast<uint8_t>(cb.LastDriveLetter[0])) {
      cb.DataDriveLetter = std::string(1, static_cast<char>(c));
      return kDriveDone;
    }
  }
}

int UseAnotherAccessName(Runtime& rt, AccessState& acc) {
  // A second U before the first name was checked keeps the name from
  // before the first one as the one to restore.
  bool pending = acc.state == kAccessOtherName;
  acc.state = kAccessOtherName;
  acc.rename = false;
  std::string name;
  int r = AskAccessName(rt, name, false);
  if (r != kAccessAccepted) return r;
  // With AAAA in force, going to BBBB and then CCCC before any option keeps `previous` at AAAA, so
  // a failed check returns to the name that was in force and not to the unchecked BBBB.
  if (!pending) acc.previous = rt.cb.AccessName;
  acc.working = name;
  rt.cb.AccessName = name;
  return kAccessAccepted;
}

int RenameCurrentAccessName(Runtime& rt, Orbit1State& st, AccessState& acc) {
  CommonBlock& cb = rt.cb;
  if (acc.state == kAccessOtherName) {
    // A name taken with key U must be found before it can serve as the old name of a rename. If it
    // is not, the earlier name returns and no new name is asked for.
    if (!VerifyAccessName(rt, st, acc.working, false)) {
      cb.AccessName = acc.previous;
      acc.working = acc.previous;
      acc.state = kAccessNothingPending;
      return kAccessAccepted;
    }
    cb.AccessName = acc.working;
  } else if (acc.state == kAccessRenameConfirmed) {
    acc.state = kAccessNothingPending;
    return kAccessAccepted;
  }
  const int before = acc.state;
  acc.state = kAccessRenameRequested;
  acc.rename = true;
  std::string name;
  int r = AskAccessName(rt, name, true);
  if (r != kAccessAccepted) {
    acc.rename = false;
    return r;
  }
  // The typed name is four characters wide, so the current one is padded before comparing: "AB"
  // matches a typed "AB  ".
  if (name == FourCharacters(cb.AccessName)) {
    // Nothing to rename. The name itself keeps the check it had: a name
    // not yet verified is still checked before the first function.
    acc.state = before;
    acc.rename = false;
    return kAccessAccepted;
  }
  // cb.AccessName has to stay the old name until the check below, because VerifyAccessName reads
  // it as the name to rename from.
  acc.previous = cb.AccessName;
  acc.working = name;
  acc.state = kAccessRenameConfirmed;
  // The rename itself happens in this call. Its result is not needed here: on failure it has
  // already put the old name back and ended the rename.
  CheckAccessBeforeOption(rt, st, acc);
  return kAccessAccepted;
}

bool CheckAccessBeforeOption(Runtime& rt, Orbit1State& st, AccessState& acc) {
  CommonBlock& cb = rt.cb;
  if (acc.state == kAccessVerified) return true;
  if (!VerifyAccessName(rt, st, acc.working, acc.rename)) {
    cb.AccessName = acc.previous;
    acc.working = acc.previous;
    acc.state = kAccessNothingPending;
    acc.rename = false;
    return false;
  }
  cb.AccessName = acc.working;
  // Only a rename moves the state to kAccessVerified. After a plain lookup the state stays as it
  // was, so the name is looked up again before the next option.
  if (acc.rename) {
    acc.state = kAccessVerified;
    acc.rename = false;
  }
  return true;
}

}  // namespace orbit
