#include "dba/security/SecurityWindowKinds.h"

#include "common/WindowKinds.h"
#include "dba/security/GrantPanels.h"
#include "dba/security/frmSecurity.h"
#include "dba/security/ucUser.h"
#include "schema/SecurityEditorPanels.h"

void RegisterSecurityWindowKinds()
{
    WindowKinds::Register(QStringLiteral("Security"), [] { return static_cast<ChildWindow*>(new frmSecurity); });
    RegisterGrantPanels();
    SecurityEditorPanels::SetUserFactory([](QWidget* parent) { return static_cast<UserEditorPanel*>(new ucUser(parent)); });
}
