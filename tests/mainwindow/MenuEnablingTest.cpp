#include "mainwindow/MenuEnabling.h"

#include <QHash>

#include <gtest/gtest.h>

using WC = MenuEnabling::WindowClass;

TEST(MenuEnabling, StatesByWindowClass)
{
    struct Case {
        const char* type; // null: the main window
        int editorMode;
        MenuEnabling::States states; // dba/tools/reports, reconnect, debug, editor
    } cases[] = {
        {nullptr, 0, {false, true, false, false}},
        {"SQLform", 0, {true, true, false, true}},
        {"SQLform", 2, {true, true, false, false}},
        {"SQLform", 3, {true, true, false, false}},
        {"frmProcBuilder", 0, {true, true, false, true}},
        {"frmDebug", 0, {true, false, true, true}},
        {"frmViewData", 0, {true, true, false, false}},
        {"frmViewSess", 0, {true, true, false, false}},
        {"frmTopSQL", 0, {true, true, false, false}},
        {"frmViewAllObject", 0, {true, true, false, false}},
        {"frmStorage", 0, {true, true, false, false}},
        {"frmViewObj", 0, {true, false, false, false}},
        {"frmParameter", 0, {true, false, false, false}},
        {"frmRecycle", 0, {true, false, false, false}},
        {"frmSecurity", 0, {true, false, false, false}},
        {"LoginForm", 0, {true, false, false, false}},
        {"SqlWin", 0, {true, false, false, false}}, // a kind code is no type
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type ? c.type : "main window");
        const WC cls = c.type ? MenuEnabling::ClassOfType(QString::fromLatin1(c.type)) : WC::Main;
        const MenuEnabling::States s = MenuEnabling::For(cls, c.editorMode);
        EXPECT_EQ(s.dbaToolsReports, c.states.dbaToolsReports);
        EXPECT_EQ(s.reconnect, c.states.reconnect);
        EXPECT_EQ(s.debug, c.states.debug);
        EXPECT_EQ(s.editor, c.states.editor);
    }
}

TEST(MenuEnabling, GroupsHoldTheirItemsInMenuOrder)
{
    const QStringList dba = MenuEnabling::GroupItems("mnuDBA");
    ASSERT_EQ(dba.size(), 57);
    EXPECT_EQ(dba.first(), "mnuCreateObj");
    EXPECT_EQ(dba.last(), "mnuGrant");
    const QStringList tools = MenuEnabling::GroupItems("mnuTools");
    ASSERT_EQ(tools.size(), 14);
    EXPECT_EQ(tools.first(), "mnOSQLWindow");
    EXPECT_EQ(tools.last(), "mnuAllObjects");
    EXPECT_EQ(MenuEnabling::GroupItems("mnuSearch").size(), 14);
    EXPECT_EQ(MenuEnabling::GroupItems("mnuDebug").size(), 8);
    const QStringList edit = MenuEnabling::GroupItems("mnuEdit");
    EXPECT_EQ(edit.size(), 15);
    EXPECT_FALSE(edit.contains("mnuAlignLeft"));
    EXPECT_EQ(MenuEnabling::GroupItems("mnuReport").first(), "mnuRptSystem");
    EXPECT_EQ(MenuEnabling::GroupItems("mnuReport").last(), "mnuMoreReports");
    EXPECT_TRUE(MenuEnabling::GroupItems("mnuNothing").isEmpty());
}

namespace {
class Items : public MenuEnabling::Switches {
public:
    QHash<QString, bool> enabled;
    int writes = 0;
    bool IsEnabled(const QString& name, bool& on) const override
    {
        if (!enabled.contains(name))
            return false;
        on = enabled.value(name);
        return true;
    }
    void SetEnabled(const QString& name, bool on) override
    {
        ++writes;
        if (enabled.contains(name))
            enabled[name] = on;
    }
};
} // namespace

TEST(MenuEnabling, GroupIsSwitchedByItsFirstItemsState)
{
    Items items;
    for (const QString& n : MenuEnabling::GroupItems("mnuDebug"))
        items.enabled.insert(n, true);
    MenuEnabling::EnableMenuGroup(items, "mnuDebug", false);
    EXPECT_EQ(items.writes, 8);
    EXPECT_FALSE(items.enabled.value("mnuContinue"));
    // The second call reads the first item and stops.
    MenuEnabling::EnableMenuGroup(items, "mnuDebug", false);
    EXPECT_EQ(items.writes, 8);
    // A group whose first item agrees is taken to be in that state already.
    items.enabled["mnuContinue"] = true;
    MenuEnabling::EnableMenuGroup(items, "mnuDebug", false);
    EXPECT_TRUE(items.enabled.value("mnuContinue"));
    // A first item that cannot be read leaves the group alone.
    items.enabled.remove("mnuCreateDebug");
    MenuEnabling::EnableMenuGroup(items, "mnuDebug", true);
    EXPECT_EQ(items.writes, 8);
}

TEST(MenuEnabling, ServerPanelKeepsTheTextBeforeTheFirstDash)
{
    EXPECT_EQ(MenuEnabling::ServerPanelText("Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production"),
              "Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 ");
    EXPECT_EQ(MenuEnabling::ServerPanelText("Release 10.2.0.1.0"), "Release 10.2.0.1.0");
    EXPECT_EQ(MenuEnabling::ServerPanelText("a-b-c"), "a");
    EXPECT_EQ(MenuEnabling::ServerPanelText(""), "");
}
