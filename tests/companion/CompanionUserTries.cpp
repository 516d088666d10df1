// What a new user tries in the companions' logon window, played through the real window
// and kept as pictures for a look by eye where TVK_SCREENSHOTS names a folder.
#include "companion/LoginForm.h"

#include "common/ProgramState.h"
#include "ora/OraDatabase.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "platform/RegistryStore.h"
#include "support/PictureFolder.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

void Save(const QString& key, const QString& database, const QString& user, const QString& group,
          const QString& type, const QString& last)
{
    const QString k = QStringLiteral("Software\\tvk\\connections\\") + key;
    RegistryStore& s = RegistryStore::Instance();
    s.SetValue(k, "database", database);
    s.SetValue(k, "username", user);
    s.SetValue(k, "group", group);
    s.SetValue(k, "type", type);
    s.SetValue(k, "last_login", last);
}

} // namespace

TEST(CompanionUserTries, PickASavedConnectionAndLogOnToTheDemo)
{
    const QString dir = PictureFolder::Path();
    EmbeddedInstance::Get().Reset();
    gMultithreadEnabled = 1;
    Save("SCOTT@ORCL", "orcl", "scott", "SALES", "DEV", "2024/05/02 09:14:31");
    Save("DEMO@DEMO", "DEMO", "DEMO", "LOCAL", "TEST", "2024/06/11 17:40:02");
    Save("SYSTEM@PROD.EXAMPLE", "prod.example", "system", "", "PROD", "2024/04/28 08:01:55");
    RegistryStore::Instance().SetValue("Software\\tvk", "last_username", "scott");
    RegistryStore::Instance().SetValue("Software\\tvk", "last_database", "orcl");

    companion::LoginForm f;
    f.setWindowTitle("Login - Halvane Monitor");
    f.Label6->setText("Halvane 1.0");
    f.show();
    Pump(200);
    f.grab().save(dir + "/companion_logon_icons.png");

    f.Toolbar1Click("report");
    QHeaderView* header = f.lvReport->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    Pump(100);
    f.grab().save(dir + "/companion_logon_report.png");
    // Descending by Database: prod.example, orcl, DEMO.
    EXPECT_EQ(f.lvReport->topLevelItem(2)->text(0), "DEMO@DEMO");

    QTreeWidgetItem* demo = f.lvReport->topLevelItem(2);
    QTest::mouseClick(f.lvReport->viewport(), Qt::LeftButton, {}, f.lvReport->visualItemRect(demo).center());
    EXPECT_EQ(f.username->text(), "DEMO");
    EXPECT_EQ(f.servername->currentText(), "DEMO");
    f.imgOpen->click();
    QTest::keyClicks(f.password, "demo");
    Pump(100);
    f.grab().save(dir + "/companion_logon_picked.png");

    QTest::mouseClick(f.connect, Qt::LeftButton);
    EXPECT_EQ(f.rtn, 1);
    EXPECT_EQ(f.gUsername, "DEMO");
    EXPECT_EQ(f.gServername, "DEMO");
    EXPECT_EQ(f.gPassword, "demo");
    f.T_GetConnect();
    EXPECT_EQ(f.rtnError, "");
    ASSERT_TRUE(f.oraDatabase);
    EXPECT_EQ(f.oraDatabase->Connect(), "DEMO");

    f.resize(f.width() + 240, f.height() + 120);
    f.show();
    Pump(100);
    f.grab().save(dir + "/companion_logon_big.png");
    f.close();
    EmbeddedInstance::Get().Reset();
}
