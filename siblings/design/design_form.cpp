// DESIGN option 3, report forms. The user names the base screen and the
// form ("L" lists the forms of the application); an existing form is
// loaded into the tables, a new one starts empty. The layout is drawn in
// LAYSUB over a page of three window rows (DesignKind 4), which chains
// LAYFORM for the items' report attributes; LAYFORM hands the form back
// (DesignExitOption "2", under a new name with SaveAsNewFlag 1) and it is
// stored here: the form file d:NAME.FRM (definition/form_file.h) and its
// registration in FORM.ADM (first name the base screen, second name the
// form, the access name, kind blank). Saved under a new name, the form is
// written anew and the old one stays as it was.
#include <string>
#include <vector>

#include "common/admin_files.h"
#include "common/chain_codes.h"
#include "common/dialogues.h"
#include "common/file_messages.h"
#include "common/form_list.h"
#include "common/names.h"
#include "common/program.h"
#include "common/prologue.h"
#include "common/text.h"
#include "datafile/family.h"
#include "definition/form_file.h"
#include "siblings/design/design.h"
#include "siblings/design/store.h"

namespace orbit {

namespace {

constexpr const char* kFormHelp = "1.07";
constexpr int kAdminNameWidth = 10;
// A form name taken by a form of another screen.
constexpr int kMsgFormOfAnotherScreen = 88;

std::string Bare(std::string name) {
  if (name.size() > 2 && name[1] == ':') name.erase(0, 2);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  const size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

void ListForms(Runtime& rt) { ShowExistingForms(rt, Context::kDesign, rt.cb.AccessName); }

// Registers the form (both names "d:NAME") in FORM.ADM for the access
// name, unless it is registered already; *before receives the list as it
// was when it is changed (*changed). 0 or the write error.
int RegisterForm(Runtime& rt, const std::string& base, const std::string& form,
                 std::vector<AdminRecord>* before, bool* changed) {
  CommonBlock& cb = rt.cb;
  std::vector<AdminRecord> list = ReadAdminList(rt, FormAdmName(cb));
  const std::string access = Padded(cb.AccessName, 4);
  for (AdminRecord& rec : list) {
    if (rec.type_code != "  " || rec.access_name != access || Bare(rec.second_name) != Bare(form))
      continue;
    if (Bare(rec.first_name) == Bare(base)) return 0;
    *before = list;
    *changed = true;
    rec.first_name = Padded(base, kAdminNameWidth);
    return WriteAdminList(rt, FormAdmName(cb), list);
  }
  *before = list;
  *changed = true;
  AdminRecord rec;
  rec.first_name = Padded(base, kAdminNameWidth);
  rec.second_name = Padded(form, kAdminNameWidth);
  rec.access_name = access;
  rec.type_code = "  ";
  rec.key_field = std::string(12, ' ');
  rec.second_code = "  ";
  rec.description = std::string(40, ' ');
  list.push_back(rec);
  return WriteAdminList(rt, FormAdmName(cb), list);
}

}  // namespace

void DesignFormOption(Runtime& rt, DesignState& st) {
  CommonBlock& cb = rt.cb;
  std::string base;
  if (AskDesignName(rt, st, "BASE SCREEN", kFormHelp, &base) != NameAnswer::kName) return;
  const std::string base_screen = base + ".SCR";
  if (const int e = rt.files.Probe(StoredFileName(cb, base_screen))) {
    ShowNumberedText(rt, MissingFileText(rt, base_screen, e));
    return;
  }
  std::string name;
  if (AskDesignName(rt, st, "FORM", kFormHelp, &name, false, ListForms) != NameAnswer::kName)
    return;
  const std::string form_file = name + ".FRM";
  FormFile form;
  const int read = ReadFormFile(rt, form_file, form);
  if (read == kFormFileNew) {
    form = FormFile{};
  } else if (read != kFormFileOk) {
    const std::string text = FormFileMessage(read, form_file);
    ShowMessage(rt, read, text.substr(text.find('-') + 1));
    return;
  } else if (Bare(form.base_screen) != Bare(base)) {
    // The form belongs to another screen: its links would point elsewhere.
    ShowMessage(rt, kMsgFormOfAnotherScreen, form_file + " IS A FORM OF " +
                                                 FormBaseName(form.base_screen) + ", NOT OF " + base);
    return;
  }
  PrepareDesigner(rt, st);
  SetFamilyNames(cb, name);
  PutFormInTables(cb, form);
  cb.ScreenFileName = form_file;
  cb.BaseScreenFileName = base_screen;
  cb.DesignKind = kDesignForm;
  cb.DesignPages = 3;
  // The mode lines and LAYFORM's status line start right of the window map.
  cb.DesignLeftColumn = static_cast<int16_t>(cb.LeftMargin + 4);
  cb.DataPresent = 0;
  cb.KeepRecordLength = 0;
  // LAYFORM saves without its name dialogue when IndexPosition is 0; a
  // form from this menu can always be saved under another name.
  cb.IndexPosition = 1;
  ForgetCarriedOrigins(cb);
  ChainAskingForDiskette(rt, "LAYSUB");
}

void DesignFormReturn(Runtime& rt, DesignState& st) {
  CommonBlock& cb = rt.cb;
  if (cb.DesignExitOption == kExitDesignAbandoned) {
    DesignAbandoned(rt, st);
    return;
  }
  if (cb.DesignExitOption != kExitDerivedOrFormAccepted) return;
  const std::string form_file = cb.ScreenFileName;
  const std::string base = FormBaseName(cb.BaseScreenFileName);
  const std::string name = NameWithoutExtension(form_file);
  cb.SaveAsNewFlag = 0;
  // The form file and its registration change together, or neither: the
  // new form is written beside the old one and takes its place once the
  // registration is written.
  const std::string staged = StagedFileName(form_file);
  auto drop_staged = [&] { rt.files.Kill(StoredFileName(cb, staged)); };
  if (WriteFormFile(rt, staged, FormOfTables(cb, base)) != kFormFileOk) {
    const int e = LastFailure(rt);
    drop_staged();
    ShowMessage(rt, kMsgCannotStore, CannotStoreText(rt, name, e));
    return;
  }
  std::vector<AdminRecord> before;
  bool registered = false;
  if (int e = RegisterForm(rt, base, name, &before, &registered)) {
    drop_staged();
    ShowMessage(rt, kMsgCannotStore, CannotStoreText(rt, FormAdmName(cb), e));
    return;
  }
  if (int e = rt.files.RenameOver(StoredFileName(cb, staged), StoredFileName(cb, form_file))) {
    drop_staged();
    if (registered) WriteAdminList(rt, FormAdmName(cb), before);
    ShowMessage(rt, kMsgCannotStore, CannotStoreText(rt, name, e));
    return;
  }
  ShowNumberedText(rt, "FORM " + name + " SAVED");
}

}  // namespace orbit
