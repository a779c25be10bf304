#include "siblings/stand_in.h"

#include "common/chain_codes.h"
#include "common/screen_prims.h"

namespace orbit {
namespace {

constexpr std::string_view kNotInstalled = "THIS FUNCTION IS NOT PART OF THIS INSTALLATION YET";

const char* const kSiblings[] = {"DESIGN", "PANQRY", "PANUPDT", "PANDATA",
                                 "PANUTIL", "PANINDEX", "RESHAPE", "HELP",
                                 "ADMIN", "RPTMAIN", "CMDMENU"};
// Programs of this system; until a folder registers one of them, its
// stand-in answers the chain.
const char* const kLater[] = {"LAYSUB", "LAYFORM", "LAYPROC", "LAYREL", "PANMAIN",
                              "PANMULTI"};

// What the caller asked of the program, from the values it was handed.
std::string Meaning(const std::string& name, int code, const std::string& exit_option) {
  if (name == "DESIGN") {
    // The exit option takes precedence over the chain code, and only its first character counts:
    // "7" gives NEW PROCEDURE SAVED. An unlisted character falls through to the chain code test
    // below.
    if (!exit_option.empty()) {
      switch (exit_option[0]) {
        case '1': return "SCREEN ACCEPTED";
        case '2': return "DERIVED SCREEN OR FORM ACCEPTED";
        case '7': return "NEW PROCEDURE SAVED";
        case '8': return "PROCEDURE DESCRIPTOR CHANGED";
        case 'E': return "DESIGN ABANDONED";
        default: break;
      }
    }
    return code == kChainDesign ? "DESIGN (FROM THE MAIN MENU)" : "DESIGN";
  }
  // A code not tested here matches none of the later names either, so it ends at the empty string
  // and the screen shows no ASKED FOR row.
  if (name == "PANUPDT") {
    if (code == kChainLookupVisit) return "UPDATE, AFTER A FILE LOOK-UP VISIT";
    if (code == kChainUpdateAndBrowse || code == kChainUpdateAfterQuery)
      return "UPDATE AND BROWSE";
    if (code == kChainDataEntry) return "UPDATE, AFTER A MULTI-RECORD RUN";
  }
  if (name == "PANDATA" && code == kChainSingleRecord) return "SINGLE-RECORD WORK";
  if (name == "PANINDEX" && code == kChainIndexUpdate) return "BRING THE OTHER INDEXES UP TO DATE";
  if (name == "RESHAPE")
    return code == kChainReshapeFromEntry ? "RESTRUCTURE (FROM DATA ENTRY)" : "RESTRUCTURE FILES";
  if (name == "HELP" && code == kChainHelp) return "HELP (FROM THE MAIN MENU)";
  if (name == "ADMIN" && code == kChainAdmin) return "ADMINISTRATION";
  if (name == "RPTMAIN" && code == kChainReport) return "MULTI FILE REPORTS";
  if (name == "CMDMENU") return "COMMAND MENU OF THE DESIGN SIDE";
  if (name == "PANQRY") return "CARRY OUT THE QUERY AND SORT";
  if (name == "PANUTIL") return "UTILITIES";
  return "";
}

// Labels start in column 6 and values in column 30, so a label longer than 24 characters would be
// overwritten. The colour is left at 15.
void Line(Runtime& rt, int row, const std::string& label, const std::string& value) {
  rt.con.Color(7, 0);
  PrintAt(rt, row, 6, label);
  rt.con.Color(15, 0);
  PrintAt(rt, row, 30, value);
}

}  // namespace

void StandInMain(Runtime& rt, const PrologueResult& pro, const std::string& name,
                 bool built_later) {
  CommonBlock& cb = rt.cb;
  const int16_t handed_code = cb.ChainCode;
  ClearScreenWithFrame(rt, ContextOf(handed_code));
  rt.con.Color(15, 0);
  PrintAt(rt, 2, 41 - static_cast<int>(kNotInstalled.size()) / 2, kNotInstalled);
  rt.con.Color(9, 0);
  std::string title = " " + name + (built_later ? " (NOT BUILT YET) " : " (STAND-IN) ");
  PrintAt(rt, 3, 41 - static_cast<int>(title.size()) / 2, title);
  int row = 5;
  Line(rt, row++, "PROGRAM REACHED", name);
  std::string meaning = Meaning(name, handed_code, cb.DesignExitOption);
  if (!meaning.empty()) Line(rt, row++, "ASKED FOR", meaning);
  Line(rt, row++, "CHAIN CODE", std::to_string(handed_code) + (pro.restart ? " (RESTART)" : ""));
  Line(rt, row++, "MENU STYLE", std::to_string(cb.MenuStyle));
  Line(rt, row++, "REPORT ENTRY", std::to_string(cb.ReportEntry));
  Line(rt, row++, "ACCESS NAME", cb.AccessName);
  Line(rt, row++, "EXPERIENCE LEVEL", std::to_string(cb.ExperienceLevel));
  Line(rt, row++, "DESIGN EXIT OPTION", cb.DesignExitOption.empty() ? "(NONE)" : cb.DesignExitOption);
  Line(rt, row++, "PROGRAM DRIVE", cb.ProgramDrive);
  Line(rt, row++, "ADMINISTRATION DRIVE", cb.AdminDrive);
  Line(rt, row++, "DATA DRIVE", cb.DataDriveLetter);
  Line(rt, row++, "WORK DIRECTORY", cb.WorkDirectory.empty() ? "(NONE)" : cb.WorkDirectory);
  Line(rt, row++, "SCREEN FILE", cb.ScreenFileName.empty() ? "(NONE)" : cb.ScreenFileName);
  std::string open;
  for (int ch = 1; ch <= Files::kMaxChannel; ++ch)
    if (rt.files.IsOpen(ch)) open += std::to_string(ch) + " ";
  Line(rt, row++, "OPEN CHANNELS", open.empty() ? "(NONE)" : open);
  rt.con.Color(7, 0);
  rt.con.Locate(cb.MessageRow, cb.LeftMargin);
  rt.con.Print("BACK TO THE MAIN PROGRAM");
  PressAnyKey(rt);
  ChainBackToMain(rt);
}

void RegisterStandIns() {
  auto stand_in = [](const std::string& name, bool built_later) {
    // The entry runs long after this call, so it captures its own copies of the name and flag; a
    // reference would outlive the temporary string.
    RegisterProgram({.name = name,
                     .entry = [name, built_later](Runtime& rt, const PrologueResult& pro) {
                       StandInMain(rt, pro, name, built_later);
                     },
                     .stand_in = true});
  };
  for (const char* n : kSiblings) stand_in(n, false);
  for (const char* n : kLater) stand_in(n, true);
}

}  // namespace orbit
