#include "dba/sessions/SessionWindowKinds.h"

#include "common/WindowKinds.h"
#include "dba/sessions/frmViewSess.h"

void RegisterSessionWindowKinds()
{
    WindowKinds::Register(QStringLiteral("SesWin"), [] { return static_cast<ChildWindow*>(new frmViewSess); });
}
