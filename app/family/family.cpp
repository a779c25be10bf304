#include "common/program.h"
#include "entry/panmain.h"
#include "forms/layform.h"
#include "layout/laysub.h"
#include "main/orbit1.h"
#include "multi/panmulti.h"
#include "procedures/layproc.h"
#include "relations/layrel.h"
#include "siblings/cmdmenu/cmdmenu.h"
#include "siblings/pandata/pandata.h"
#include "siblings/admin/admin.h"
#include "siblings/design/design.h"
#include "siblings/help/help.h"
#include "siblings/panindex/panindex.h"
#include "siblings/panqry/panqry.h"
#include "siblings/panupdt/panupdt.h"
#include "siblings/rptmain/rptmain.h"
#include "siblings/stand_in.h"

namespace orbit {

// The whole program family in one executable: one registration function
// per program folder. The order does not matter; a program replaces the
// stand-in of its name.
void RegisterAllPrograms() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterStandIns();
  RegisterMainPrograms();
  RegisterFormsPrograms();
  RegisterLayoutPrograms();
  RegisterMultiPrograms();
  RegisterPanIndexProgram();
  RegisterRelationsPrograms();
  RegisterProceduresPrograms();
  RegisterCmdMenuProgram();
  RegisterRptMainProgram();
  RegisterEntryPrograms();
  RegisterPanqry();
  RegisterPanupdt();
  RegisterPandata();
  RegisterDesignProgram();
  RegisterAdminProgram();
  RegisterHelpProgram();
}

}  // namespace orbit
