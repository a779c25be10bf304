// The words of a failed file operation in a message: the file, the drive
// it is really on and the cause, so that a user can tell a full disk from
// a write-protected one, a missing drive folder or a refused link.
#pragma once

#include <string>
#include <string_view>

#include "common/runtime.h"

namespace orbit {

// The cause of error `code` in capitals ("DISK FULL", "WRITE-PROTECTED",
// "DISK NOT READY"); for a name refused by its drive (error 64), the
// reason the drive gave when it is the session's last failure ("A SYMBOLIC
// LINK LEADS OUTSIDE THE FOLDER OF DRIVE C:").
std::string FailureCause(const Runtime& rt, int code);

// "CANNOT STORE d:NAME IN DRIVE d: (CAUSE)", the text of message 05 for
// `file` as the caller names it (drive included).
std::string CannotStoreText(const Runtime& rt, std::string_view file, int code);
// "CANNOT READ d:NAME FROM DRIVE d: (CAUSE)", the text of message 06.
std::string CannotReadText(const Runtime& rt, std::string_view file, int code);

// The error of the session's last file failure, 0 when none was recorded.
int LastFailure(const Runtime& rt);

// " (CAUSE)" of the last print that failed, for the message that says the
// printer is not available; "" when the printer gave no cause.
std::string PrintFailureNote(const Runtime& rt);

}  // namespace orbit
