#include "dba/security/GrantPanels.h"

#include "dba/security/TabPanel.h"
#include "dba/security/ucGrantList.h"
#include "dba/security/ucUserQuota.h"

void RegisterGrantPanels()
{
    const struct {
        const char* key;
        GrantMember member;
    } lists[] = {{"Role", GrantMember::Role}, {"System", GrantMember::System}, {"Consumer", GrantMember::Consumer}};
    for (const auto& l : lists) {
        const GrantMember m = l.member;
        TabPanels::Register(QString::fromLatin1(l.key), [m](QWidget* parent) { return static_cast<TabPanel*>(new ucGrantList(m, parent)); });
    }
    TabPanels::Register(QStringLiteral("Quota"), [](QWidget* parent) { return static_cast<TabPanel*>(new ucUserQuota(parent)); });
}
