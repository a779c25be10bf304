// DESIGN, the design driver: its menu chains the designers with what they
// are handed (LAYSUB for screens, derived screens and form layouts; LAYPROC
// and LAYREL), and it stores what they hand back: after the field details
// and the consistency check a screen is written with its registration in
// SCREEN.ADM and its file family (the records carried over to a changed
// layout); a derived screen with its registration and alternate index.
#pragma once

#include <string>
#include <vector>

#include "common/program.h"

namespace orbit {

void DesignMain(Runtime& rt, const PrologueResult& pro);
void RegisterDesignProgram();

// DESIGN's own state, made anew at every start.
struct DesignState {
  PrologueResult pro;
  std::string drive;  // "C:" of the design being prepared
};

// What a design-menu option does; returns when the menu is to be shown
// again (the options that hand on to a designer chain instead).
using DesignAction = void (*)(Runtime& rt, DesignState& st);

// One line of the design menu.
struct DesignOption {
  char key;
  const char* text;  // as shown inside the box
  DesignAction action;
};
// The design menu, in the order shown; "E" (and F3) go back to the main
// program.
extern const DesignOption kDesignMenu[];
extern const int kDesignMenuSize;

// What DESIGN does with a design that comes back from a designer, one
// function per owner, chosen by the DesignKind that DESIGN set before it
// chained the designer; the function reads DesignExitOption. It returns
// when the design menu is to be shown again.
struct DesignReturn {
  int16_t design_kind;
  DesignAction action;
};
extern const DesignReturn kDesignReturns[];
extern const int kDesignReturnCount;

// ---- the options ------------------------------------------------------------------
// Each owner defines its option and its return in its own file; the files
// of options 3, 4 and 5 start as defaults that only chain the designer.

// siblings/design/design_screen.cpp (design): screens and derived screens.
void DesignScreenOption(Runtime& rt, DesignState& st);      // "1"
void DesignDerivedOption(Runtime& rt, DesignState& st);     // "2"
void DesignScreenReturn(Runtime& rt, DesignState& st);      // DesignKind 1, 2, 3
// siblings/design/design_form.cpp (forms): report forms.
void DesignFormOption(Runtime& rt, DesignState& st);        // "3"
void DesignFormReturn(Runtime& rt, DesignState& st);        // DesignKind 4
// siblings/design/design_procedure.cpp (procrel): report procedures.
void DesignProcedureOption(Runtime& rt, DesignState& st);   // "4"
void DesignProcedureReturn(Runtime& rt, DesignState& st);   // DesignKind 5
// siblings/design/design_relations.cpp (procrel): relations.
void DesignRelationsOption(Runtime& rt, DesignState& st);   // "5"
void DesignRelationsReturn(Runtime& rt, DesignState& st);   // DesignKind 6

// Draws the design menu with its key line; returns the row of the option
// prompt.
int DrawDesignMenu(Runtime& rt);

// "DESIGN ABANDONED" and a key: nothing is written.
void DesignAbandoned(Runtime& rt, DesignState& st);

// ---- shared steps -------------------------------------------------------------------

// Outcomes of the name prompt.
enum class NameAnswer { kName, kMenu };
// What "L" lists at the name prompt.
using NameList = void (*)(Runtime& rt);
// "ENTER <kind> NAME =>" with the list of existing names ("L": `list`, or
// the screens of the application), then the drive (DataDriveLetter, or
// asked; st.drive as it is when not `ask_drive`). *name receives "d:NAME".
NameAnswer AskDesignName(Runtime& rt, DesignState& st, const std::string& kind,
                         const char* help_id, std::string* name, bool ask_drive = true,
                         NameList list = nullptr);

// Fills AppFileCount, AppFileNames, AppEntryNames and AppFileNotes from the
// SCREEN.ADM records of the current access name (screens and views).
void SetApplicationFiles(Runtime& rt, DesignState& st);

// The design hand-over shared by every designer chained from the menu:
// window 1, 1, ChainCode 0, no exit option, the application list.
void PrepareDesigner(Runtime& rt, DesignState& st);


}  // namespace orbit
