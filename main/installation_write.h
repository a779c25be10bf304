// ORBIT1 writes the installation's shared files (PARM.SYS, the keyword
// lists, SYMBOLW.LOG, the administration files) only while it holds the
// installation's lock, so that two sessions on one home never interleave
// their writes. A session that cannot get the lock within the lock wait
// is told "33-FILE d:NAME IS IN USE BY ANOTHER SESSION" and writes nothing.
#pragma once

#include <string>
#include <string_view>

#include "common/runtime.h"

namespace orbit {

class InstallationWrite {
 public:
  // Takes the lock (re-entrant within a session). When another session
  // holds it, shows message 33 for `file` with its key wait, unless quiet.
  InstallationWrite(Runtime& rt, std::string_view file, bool quiet = false);
  ~InstallationWrite();
  InstallationWrite(const InstallationWrite&) = delete;
  InstallationWrite& operator=(const InstallationWrite&) = delete;

  bool held() const { return error_ == 0; }
  int error() const { return error_; }  // 0, or kFileInUse or a file error

 private:
  Runtime& rt_;
  int error_ = 0;
};

}  // namespace orbit
