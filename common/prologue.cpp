/*
 * Runs ahead of a program's entry and leaves the path prefixes in the common block, where later
 * programs find them.
 */
#include "common/prologue.h"

#include "common/chain_codes.h"

namespace orbit {

std::string ScreenAdmName(const CommonBlock& cb) { return cb.AdminDrive + "SCREEN.ADM"; }
std::string FormAdmName(const CommonBlock& cb) { return cb.AdminDrive + "FORM.ADM"; }

PrologueResult Prologue(Runtime& rt) {
  CommonBlock& cb = rt.cb;
  PrologueResult r;
  r.chain_code = cb.ChainCode;
  // AdminDrive is tested for both fields, so the two must be extended together.
  if (cb.AdminDrive.find(cb.WorkDirectory) == std::string::npos) {
    cb.AdminDrive += cb.WorkDirectory;
    cb.ProgramDrive += cb.WorkDirectory;
  }
  r.screen_adm = ScreenAdmName(cb);
  r.form_adm = FormAdmName(cb);
  if (IsRestartCode(cb.ChainCode)) {
    r.chain_code = 0;
    r.restart = true;
  }
  return r;
}

}  // namespace orbit
