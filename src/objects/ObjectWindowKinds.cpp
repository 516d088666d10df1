#include "objects/ObjectWindowKinds.h"

#include "common/WindowKinds.h"
#include "objects/frmViewObj.h"

void RegisterObjectWindowKinds()
{
    WindowKinds::Register(QStringLiteral("ObjWin"), [] { return static_cast<ChildWindow*>(new frmViewObj); });
}
