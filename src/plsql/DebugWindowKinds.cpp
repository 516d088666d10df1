#include "plsql/DebugWindowKinds.h"

#include "common/WindowKinds.h"
#include "plsql/frmDebug.h"

void RegisterDebugWindowKinds()
{
    WindowKinds::Register(QStringLiteral("DebWin"), [] { return static_cast<ChildWindow*>(new frmDebug); });
}
