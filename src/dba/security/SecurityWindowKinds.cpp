#include "dba/security/SecurityWindowKinds.h"

#include "common/WindowKinds.h"
#include "dba/security/GrantPanels.h"
#include "dba/security/frmGrant.h"
#include "dba/security/frmSecurity.h"
#include "dba/security/ucAssignedTo.h"
#include "dba/security/ucProfile.h"
#include "dba/security/ucUser.h"
#include "dba/security/ucUserObjects.h"
#include "schema/SecurityEditorPanels.h"

void RegisterSecurityWindowKinds()
{
    WindowKinds::Register(QStringLiteral("Security"), [] { return static_cast<ChildWindow*>(new frmSecurity); });
    RegisterGrantPanels();
    SecurityEditorPanels::SetUserFactory([](QWidget* parent) { return static_cast<UserEditorPanel*>(new ucUser(parent)); });
    SecurityEditorPanels::SetProfileFactory([](QWidget* parent) { return static_cast<ProfileEditorPanel*>(new ucProfile(parent)); });
    TabPanels::Register(QStringLiteral("Assign"), [](QWidget* parent) { return static_cast<TabPanel*>(new ucAssignedTo(parent)); });
    TabPanels::Register(QStringLiteral("Object"), [](QWidget* parent) { return static_cast<TabPanel*>(new ucUserObjects(parent)); });
    frmGrant::Register();
}
