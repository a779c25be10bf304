/*
 * Puts the common block in its starting state for a scan; the fields are set even when the log
 * fails to open.
 */
#include "multirun/multi_setup.h"

#include "datafile/index_log.h"
#include "query/key_range.h"

namespace orbit {

int SetUpMultiRun(Runtime& rt, int operation) {
  CommonBlock& cb = rt.cb;
  cb.MultiOperation = static_cast<int16_t>(operation);
  cb.IndexPosition = 1;
  cb.IndexLogUsed = 0;
  DeriveKeyRange(cb);
  return OpenIndexLog(rt, kIndexLogChannel);
}

}  // namespace orbit
