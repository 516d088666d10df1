#include "objects/ObjectWindowKinds.h"

#include "common/WindowKinds.h"
#include "objects/frmViewObj.h"
#include "objects/ucObjOther.h"
#include "objects/ucView.h"

void RegisterObjectWindowKinds()
{
    WindowKinds::Register(QStringLiteral("ObjWin"), [] { return static_cast<ChildWindow*>(new frmViewObj); });
    // the object window's detail panels of stored code, triggers, constraints, sequences, synonyms
    ucObjOther::Register();
    ucView::Register();
}
