// The words of a failed file operation in a message: the file, the drive
// it is really on and the cause, so that a user can tell a full disk from
// a write-protected one, a missing drive folder or a refused link.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"

namespace orbit {

// The cause of error `code` in capitals ("DISK FULL", "WRITE-PROTECTED",
// "DISK NOT READY"); for a name refused by its drive (error 64), the
// reason the drive gave when it is the session's last failure ("SYMBOLIC
// LINK OUT OF DRIVE C:").
std::string FailureCause(const Runtime& rt, int code);

// "CANNOT STORE d:NAME IN DRIVE d: (CAUSE)", the text of message 05 for
// `file` as the caller names it (drive included; the callers leave the
// extension out), with the cause of error `code`. Every message 05 of a
// file of a drive is made here ("05-" + CannotStoreText(...), or
// ShowMessage with number 5).
std::string CannotStoreText(const Runtime& rt, std::string_view file, int code);
// The same with a cause of the caller's, in capitals; none when `cause` is
// empty ("CANNOT STORE d:NAME IN DRIVE d:").
std::string CannotStoreText(std::string_view file, std::string_view cause = {});
// "CANNOT READ d:NAME FROM DRIVE d: (CAUSE)", the text of message 06; the
// second form as CannotStoreText's.
std::string CannotReadText(const Runtime& rt, std::string_view file, int code);
std::string CannotReadText(std::string_view file, std::string_view cause = {});

// The message of a file that is to be read and cannot be had (`code` from
// Files::Probe or an open): "01-d:NAME.EXT IS A NEW NAME IN THE SPECIFIED
// DRIVE" when it is not there, else "06-CANNOT READ d:NAME FROM DRIVE d:
// (CAUSE)", so that a missing drive folder reads as a drive not ready.
std::string MissingFileText(const Runtime& rt, std::string_view file, int code);

// `text` (a numbered message) with the file and the cause of a failed
// write after it, " (d:NAME: CAUSE)", or the cause alone where the file
// would not leave room on the message row.
std::string WithFailureNote(const Runtime& rt, const std::string& text, std::string_view file,
                            int code);

// The error of the session's last file failure, 0 when none was recorded.
int LastFailure(const Runtime& rt);

// " (CAUSE)" of the last print that failed, for the message that says the
// printer is not available; "" when the printer gave no cause.
std::string PrintFailureNote(const Runtime& rt);
// The message of a print that failed with `error` (Runtime::Print): the
// page file's "05-CANNOT STORE file: cause" when it could not be written,
// else `unavailable` ("51-PRINTER1 IS NOT AVAILABLE") with the cause of
// PrintFailureNote after it.
std::string PrintFailureText(const Runtime& rt, int error, const std::string& unavailable);

// Shows the numbered message of a file or definition routine's outcome
// ("04-NOTE: B:CUST IS EMPTY", "56-...") in the message area in the
// colours in force and waits for a key: how a program shows what the
// storage and definition modules hand back. ShowFileMessages shows each
// of a list in turn.
void ShowFileMessage(Runtime& rt, const std::string& text);
void ShowFileMessages(Runtime& rt, const std::vector<std::string>& texts);

}  // namespace orbit
