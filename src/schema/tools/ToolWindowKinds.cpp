#include "schema/tools/ToolWindowKinds.h"

#include "common/WindowKinds.h"
#include "schema/tools/frmParameter.h"
#include "schema/tools/frmRecycle.h"
#include "schema/tools/frmViewAllObject.h"

void RegisterToolWindowKinds()
{
    WindowKinds::Register(QStringLiteral("BinWin"), [] { return static_cast<ChildWindow*>(new frmRecycle); });
    WindowKinds::Register(QStringLiteral("ParWin"), [] { return static_cast<ChildWindow*>(new frmParameter); });
    WindowKinds::Register(QStringLiteral("SrhObj"), [] { return static_cast<ChildWindow*>(new frmViewAllObject); });
}
