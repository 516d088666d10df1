#include "controls/shared/StatusPanels.h"
#include "controls/shared/cNoStatusBar.h"
#include "platform/IconRegistry.h"

#include <QPixmap>

#include <gtest/gtest.h>

TEST(StatusPanels, TextAndIconRules)
{
    IconRegistry& icons = IconRegistry::Instance();
    icons.Clear(QStringLiteral("ilStatus"));
    for (const char* key : {"COMMITON", "COMMITOFF", "RUN"})
        icons.Add(QStringLiteral("ilStatus"), QLatin1String(key), QIcon(QPixmap(16, 16)));

    struct Case {
        const char* text;
        const char* icon;
        const char* wantText;
        int wantIcon;
    } cases[] = {
        {"*", "", "start", 1},       // nothing changes
        {"Running", "3", "Running", 3},
        {"*", "RUN", "Running", 2},   // the key's position in the list, counted from 0
        {"*", "NOSUCHKEY", "Running", 2},
        {"", "-1", "", -1},           // both cleared
    };
    cNoStatusBar bar;
    bar.AddPanel(0, QStringLiteral("start"), 1, 64, false, false, 0, QStringLiteral("STATUS"));
    for (const Case& c : cases) {
        StatusPanels::SetStatusPanel(&bar, QStringLiteral("STATUS"), QLatin1String(c.text), QLatin1String(c.icon));
        EXPECT_EQ(StatusPanels::GetStatusPanelText(&bar, QStringLiteral("STATUS")), QLatin1String(c.wantText))
            << c.text << c.icon;
        EXPECT_EQ(StatusPanels::Icon(&bar, QStringLiteral("STATUS")), c.wantIcon) << c.text << c.icon;
    }
    StatusPanels::SetStatusPanel(&bar, QStringLiteral("NOPANEL"), QStringLiteral("x"), QStringLiteral("1"));
    EXPECT_EQ(StatusPanels::GetStatusPanelText(&bar, QStringLiteral("NOPANEL")), QString());
}
