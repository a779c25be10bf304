/*
 * Ties the installation lock to an object's lifetime, so an early return also gives it up.
 */
#include "main/installation_write.h"

#include "common/dialogues.h"
#include "platform/errors.h"

namespace orbit {

InstallationWrite::InstallationWrite(Runtime& rt, std::string_view file, bool quiet) : rt_(rt) {
  // Other errors are not shown here; callers learn of them through held() or error().
  error_ = rt.files.BeginInstallationWrite();
  if (error_ == kFileInUse && !quiet)
    ShowMessage(rt, kFileInUse, "FILE " + std::string(file) + " IS IN USE BY ANOTHER SESSION");
}

InstallationWrite::~InstallationWrite() {
  // A lock that was not obtained must not be released.
  if (error_ == 0) rt_.files.EndInstallationWrite();
}

}  // namespace orbit
