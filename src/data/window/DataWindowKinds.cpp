#include "data/window/DataWindowKinds.h"

#include "common/WindowKinds.h"
#include "data/window/frmViewData.h"

void RegisterDataWindowKinds()
{
    WindowKinds::Register(QStringLiteral("DatWin"), [] { return static_cast<ChildWindow*>(new frmViewData); });
}
