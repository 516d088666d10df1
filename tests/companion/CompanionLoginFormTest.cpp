#include "companion/LoginForm.h"

#include "common/ChildWindow.h"
#include "common/ProgramState.h"
#include "companion/SavedConnections.h"
#include "ora/OraDatabase.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "platform/RegistryStore.h"
#include "support/ComboPick.h"
#include "support/QtPrint.h"
#include "support/RecordingDialogs.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using companion::LoginForm;

namespace {

const QString kTvk = QStringLiteral("Software\\tvk");
const QString kConnections = QStringLiteral("Software\\tvk\\connections");
const QString kSecret = QStringLiteral("Sec ret/pw@1");

RegistryStore& Store() { return RegistryStore::Instance(); }
QString Setting(const QString& name) { return Store().Value(kTvk, name); }
QString ConnValue(const QString& key, const QString& name) { return Store().Value(kConnections + "\\" + key, name); }

void SaveConnection(const QString& key, const QString& database, const QString& user, const QString& group = {},
                    const QString& type = {}, const QString& last = QStringLiteral("2024/01/02 03:04:05"))
{
    const QString k = kConnections + "\\" + key;
    Store().SetValue(k, "database", database);
    Store().SetValue(k, "username", user);
    Store().SetValue(k, "group", group);
    Store().SetValue(k, "type", type);
    Store().SetValue(k, "last_login", last);
}

QStringList Column(const LoginForm& f, int column)
{
    QStringList out;
    for (int i = 0; i < f.Connections().Count(); ++i)
        out << f.Connections().At(i).cells[column];
    return out;
}

QString StoreText()
{
    QFile f(Store().FilePath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void Type(LoginForm& f, const QString& user, const QString& server, const QString& pass = kSecret)
{
    f.username->setText(user);
    f.servername->setEditText(server);
    f.password->setText(pass);
}

} // namespace

// The settings rules, each case on a store of its own.
TEST(CompanionLogon, SettingsRules)
{
    struct Case {
        const char* name;
        std::function<void()> seed;
        std::function<void(LoginForm&, RecordingDialogs&)> act;
        std::function<void(LoginForm&, RecordingDialogs&)> check;
    };
    const auto none = [](LoginForm&, RecordingDialogs&) {};
    const Case cases[] = {
        {"no connections key", [] {},
         none,
         [](LoginForm& f, RecordingDialogs&) {
             EXPECT_EQ(f.Connections().Count(), 0);
             EXPECT_EQ(f.combGroup->count(), 0);
             EXPECT_EQ(f.combType->count(), 0);
             EXPECT_EQ(f.View(), 0);
             EXPECT_EQ(f.username->text(), "");
             EXPECT_EQ(f.servername->currentText(), "");
             EXPECT_FALSE(f.OptionsOpen());
         }},
        {"last user and server, options open",
         [] {
             Store().SetValue(kTvk, "last_username", "scott");
             Store().SetValue(kTvk, "last_database", "orcl");
             Store().SetValue(kTvk, "login_option", "1");
         },
         none,
         [](LoginForm& f, RecordingDialogs&) {
             EXPECT_EQ(f.username->text(), "scott");
             EXPECT_EQ(f.servername->currentText(), "orcl");
             EXPECT_TRUE(f.OptionsOpen());
         }},
        {"one connection without group",
         [] {
             SaveConnection("A@X", "X", "A", "DEV", "TEST");
             SaveConnection("B@X", "X", "B", "", "PROD");
             SaveConnection("C@X", "X", "C", "dev ", "PROD");
         },
         none,
         [](LoginForm& f, RecordingDialogs&) {
             EXPECT_EQ(ComboItems(f.combGroup), (QStringList{"", "DEV"}));
             EXPECT_EQ(ComboItems(f.combType), (QStringList{"PROD", "TEST"}));
         }},
        {"login_view 0", [] { Store().SetValue(kTvk, "login_view", "0"); }, none,
         [](LoginForm& f, RecordingDialogs&) { EXPECT_EQ(f.View(), 0); }},
        {"login_view 2", [] { Store().SetValue(kTvk, "login_view", "2"); }, none,
         [](LoginForm& f, RecordingDialogs&) {
             EXPECT_EQ(f.View(), 3);
             EXPECT_EQ(f.ListView1->currentWidget(), f.lvReport);
         }},
        {"login_view 2.5", [] { Store().SetValue(kTvk, "login_view", "2.5"); }, none,
         [](LoginForm& f, RecordingDialogs&) { EXPECT_EQ(f.View(), 3); }},
        {"login_view x", [] { Store().SetValue(kTvk, "login_view", "x"); }, none,
         [](LoginForm& f, RecordingDialogs&) { EXPECT_EQ(f.View(), 0); }},
        {"view buttons store 0 and 3", [] {},
         [](LoginForm& f, RecordingDialogs&) {
             f.Toolbar1Click("report");
             EXPECT_EQ(Setting("login_view"), "3");
             f.Toolbar1Click("icon");
         },
         [](LoginForm& f, RecordingDialogs&) {
             EXPECT_EQ(f.View(), 0);
             EXPECT_EQ(Setting("login_view"), "0");
         }},
        {"stored sort key and order",
         [] {
             SaveConnection("A@B", "B", "A");
             SaveConnection("B@C", "C", "B");
             SaveConnection("C@A", "A", "C");
             Store().SetValue(kTvk, "login_sortkey", "1");
             Store().SetValue(kTvk, "login_sortorder", "1");
         },
         none,
         [](LoginForm& f, RecordingDialogs&) {
             EXPECT_EQ(Column(f, 1), (QStringList{"C", "B", "A"}));
             EXPECT_FALSE(f.lvReport->headerItem()->icon(1).isNull());
             EXPECT_TRUE(f.lvReport->headerItem()->icon(0).isNull());
         }},
        {"refused sort key and order are passed over",
         [] {
             SaveConnection("B@A", "A", "B");
             SaveConnection("A@C", "C", "A");
             Store().SetValue(kTvk, "login_sortkey", "9");
             Store().SetValue(kTvk, "login_sortorder", "x");
         },
         none,
         [](LoginForm& f, RecordingDialogs&) { EXPECT_EQ(Column(f, 0), (QStringList{"A@C", "B@A"})); }},
        {"app/test over a saved APP@TEST is stored again, once a run",
         [] { SaveConnection("APP@TEST", "TEST", "APP", "G1", "T1"); },
         [](LoginForm& f, RecordingDialogs&) {
             Type(f, "app", "test");
             f.ConnectClick();
         },
         [](LoginForm& f, RecordingDialogs&) {
             EXPECT_EQ(f.rtn, 1);
             EXPECT_EQ(Setting("last_username"), "app");
             EXPECT_EQ(Setting("last_database"), "test");
             EXPECT_EQ(ConnValue("APP@TEST", "username"), "app");
             EXPECT_EQ(ConnValue("APP@TEST", "database"), "test");
             EXPECT_NE(ConnValue("APP@TEST", "last_login"), "2024/01/02 03:04:05");
             EXPECT_EQ(Store().SubKeys(kConnections), QStringList{"APP@TEST"});
             // The typed text gets a row of its own, small icon only, with the mark.
             ASSERT_EQ(Column(f, 0), (QStringList{"APP@TEST", "app@test"}));
             EXPECT_TRUE(f.Connections().At(0).largeIcon);
             EXPECT_FALSE(f.Connections().At(1).largeIcon);
             EXPECT_TRUE(f.Connections().At(0).logonMark.isEmpty());
             EXPECT_FALSE(f.Connections().At(1).logonMark.isEmpty());
             EXPECT_EQ(f.lvIcons->item(1)->text(), "app@test");
             // Typed again, it matches that row: nothing is stored.
             Store().SetValue(kConnections + "\\APP@TEST", "last_login", "2024/01/02 03:04:05");
             Store().SetValue(kTvk, "last_username", "");
             Type(f, "app", "test");
             f.ConnectClick();
             EXPECT_EQ(ConnValue("APP@TEST", "last_login"), "2024/01/02 03:04:05");
             EXPECT_EQ(Setting("last_username"), "");
             EXPECT_EQ(f.Connections().Count(), 2);
         }},
        {"APP/TEST over a saved APP@TEST stores nothing",
         [] { SaveConnection("APP@TEST", "TEST", "APP"); },
         [](LoginForm& f, RecordingDialogs&) {
             Type(f, "APP", "TEST");
             f.ConnectClick();
         },
         [](LoginForm& f, RecordingDialogs&) {
             EXPECT_EQ(f.rtn, 1);
             EXPECT_EQ(Setting("last_username"), "");
             EXPECT_EQ(ConnValue("APP@TEST", "last_login"), "2024/01/02 03:04:05");
             EXPECT_EQ(f.Connections().Count(), 1);
             EXPECT_FALSE(f.Connections().At(0).logonMark.isEmpty());
         }},
        {"a new connection: its typed row, then its stored row, a slash staying in one key", [] {},
         [](LoginForm& f, RecordingDialogs&) {
             Type(f, "new", "host:1521/orcl");
             f.ConnectClick();
         },
         [](LoginForm& f, RecordingDialogs&) {
             EXPECT_EQ(Store().SubKeys(kConnections), QStringList{"NEW@HOST:1521/ORCL"});
             EXPECT_EQ(ConnValue("NEW@HOST:1521/ORCL", "database"), "host:1521/orcl");
             ASSERT_EQ(Column(f, 0), (QStringList{"new@host:1521/orcl", "NEW@HOST:1521/ORCL"}));
             EXPECT_EQ(Column(f, 1), (QStringList{"", "HOST:1521/ORCL"}));
             EXPECT_FALSE(f.Connections().At(0).largeIcon);
             EXPECT_TRUE(f.Connections().At(1).largeIcon);
         }},
        {"a new connection typed as its key is listed once", [] {},
         [](LoginForm& f, RecordingDialogs&) {
             Type(f, "NEW", "DB");
             f.combGroup->setEditText("g");
             f.ConnectClick();
         },
         [](LoginForm& f, RecordingDialogs&) {
             EXPECT_EQ(Store().SubKeys(kConnections), QStringList{"NEW@DB"});
             ASSERT_EQ(Column(f, 0), QStringList{"NEW@DB"});
             EXPECT_EQ(Column(f, 1), QStringList{"DB"});
             EXPECT_EQ(Column(f, 3), QStringList{"G"});
             EXPECT_FALSE(f.Connections().At(0).largeIcon);
             EXPECT_FALSE(f.Connections().At(0).logonMark.isEmpty());
         }},
        {"save refreshes a loaded row whose columns hold the typed texts",
         [] { SaveConnection("SCOTT@ORCL", "orcl", "scott", "G1"); },
         [](LoginForm& f, RecordingDialogs&) {
             Type(f, "scott", "orcl");
             f.combGroup->setEditText("g2");
             f.Toolbar2Click("save");
         },
         [](LoginForm& f, RecordingDialogs&) {
             EXPECT_EQ(ConnValue("SCOTT@ORCL", "group"), "G2");
             ASSERT_EQ(Column(f, 0), QStringList{"SCOTT@ORCL"});
             EXPECT_EQ(Column(f, 3), QStringList{"G2"});
         }},
        {"blanks around group and user", [] {},
         [](LoginForm& f, RecordingDialogs&) {
             Type(f, " app", "db");
             f.combGroup->setEditText("  dev team ");
             f.combType->setEditText(" test");
             f.Toolbar2Click("save");
         },
         [](LoginForm& f, RecordingDialogs& d) {
             EXPECT_TRUE(d.shown.isEmpty());
             EXPECT_EQ(Store().SubKeys(kConnections), QStringList{" APP@DB"});
             EXPECT_EQ(ConnValue(" APP@DB", "group"), "DEV TEAM");
             EXPECT_EQ(ConnValue(" APP@DB", "type"), "TEST");
             EXPECT_EQ(ConnValue(" APP@DB", "username"), " app");
             EXPECT_EQ(f.rtn, 0);
             EXPECT_EQ(f.Connections().Count(), 1);
         }},
        {"save with blanks only", [] {},
         [](LoginForm& f, RecordingDialogs&) {
             Type(f, "   ", "db");
             f.Toolbar2Click("save");
         },
         [](LoginForm&, RecordingDialogs& d) {
             ASSERT_EQ(d.shown.size(), 1);
             EXPECT_EQ(d.Last().text, "Please enter the uesrname !");
             EXPECT_FALSE(Store().KeyExists(kConnections));
             EXPECT_EQ(Setting("last_username"), "");
         }},
        {"delete takes unlisted values and sub-keys with it",
         [] {
             SaveConnection("APP@TEST", "TEST", "APP");
             SaveConnection("KEEP@TEST", "TEST", "KEEP");
             Store().SetValue(kConnections + "\\APP@TEST", "color_theme", "2");
             Store().SetValue(kConnections + "\\APP@TEST\\extra", "x", "y");
         },
         [](LoginForm& f, RecordingDialogs&) {
             f.Toolbar1Click("delete"); // nothing selected: nothing happens
             EXPECT_EQ(f.Connections().Count(), 2);
             f.SelectRow(0);
             f.Toolbar1Click("delete");
         },
         [](LoginForm& f, RecordingDialogs& d) {
             EXPECT_TRUE(d.shown.isEmpty());
             EXPECT_FALSE(Store().KeyExists(kConnections + "\\APP@TEST"));
             EXPECT_EQ(Store().SubKeys(kConnections), QStringList{"KEEP@TEST"});
             EXPECT_EQ(Column(f, 0), QStringList{"KEEP@TEST"});
         }},
        {"row click fills the fields and empties the password",
         [] { SaveConnection("SCOTT@ORCL", "orcl", "scott", "G", "T"); },
         [](LoginForm& f, RecordingDialogs&) {
             Type(f, "other", "elsewhere");
             f.ListClick(0);
         },
         [](LoginForm& f, RecordingDialogs&) {
             EXPECT_EQ(f.username->text(), "scott");
             EXPECT_EQ(f.servername->currentText(), "orcl");
             EXPECT_EQ(f.combGroup->currentText(), "G");
             EXPECT_EQ(f.combType->currentText(), "T");
             EXPECT_EQ(f.password->text(), "");
         }},
        {"the typed connection's group at load",
         [] {
             SaveConnection("SCOTT@ORCL", "orcl", "scott", "G1", "T1");
             Store().SetValue(kTvk, "last_username", "scott");
             Store().SetValue(kTvk, "last_database", "orcl");
         },
         none,
         [](LoginForm& f, RecordingDialogs&) {
             EXPECT_EQ(f.combGroup->currentText(), "G1");
             EXPECT_EQ(f.combType->currentText(), "T1");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        RecordingDialogs dialogs;
        c.seed();
        LoginForm form;
        c.act(form, dialogs);
        c.check(form, dialogs);
        EXPECT_FALSE(StoreText().contains(kSecret));
    }
}

TEST(CompanionLogon, LastLoginTakesTheLocalesSeparators)
{
    const QLocale before;
    const QDateTime when(QDate(2024, 1, 2), QTime(3, 4, 5));
    const struct {
        QLocale locale;
        const char* text;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "2024/01/02 03:04:05"},
        {QLocale(QLocale::German, QLocale::Germany), "2024.01.02 03:04:05"},
        {QLocale(QLocale::Finnish, QLocale::Finland), "2024.01.02 03.04.05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        EXPECT_EQ(SavedConnections::LastLoginText(when), c.text);
    }
    QLocale::setDefault(before);
}

TEST(CompanionLogon, HeaderClicksFlipTheOrderAndAreStored)
{
    SaveConnection("A@B", "B", "A");
    SaveConnection("B@C", "C", "B");
    SaveConnection("C@A", "A", "C");
    LoginForm f;
    EXPECT_EQ(Column(f, 0), (QStringList{"A@B", "B@C", "C@A"}));
    f.Toolbar1Click("report");
    f.show();
    QApplication::processEvents();
    QHeaderView* header = f.lvReport->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(Column(f, 1), (QStringList{"C", "B", "A"}));
    EXPECT_EQ(Setting("login_sortkey"), "1");
    EXPECT_EQ(Setting("login_sortorder"), "1");
    f.ColumnClick(1);
    EXPECT_EQ(Column(f, 1), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(Setting("login_sortorder"), "0");
    // Another column still flips the order it finds.
    f.ColumnClick(2);
    EXPECT_EQ(Column(f, 2), (QStringList{"C", "B", "A"}));
    EXPECT_EQ(Setting("login_sortkey"), "2");
    EXPECT_EQ(Setting("login_sortorder"), "1");
    EXPECT_EQ(f.lvReport->topLevelItem(0)->text(0), "C@A");
}

TEST(CompanionLogon, ConnectCancelAndCloseBoxResults)
{
    RecordingDialogs dialogs;
    LoginForm f;
    f.setWindowTitle("Login - Halvane Monitor");

    // Connect: upper-cased user, the password as typed, the box emptied.
    QTimer::singleShot(0, &f, [&] {
        Type(f, "scott", "Orcl db", kSecret);
        QTest::mouseClick(f.connect, Qt::LeftButton);
    });
    f.exec();
    EXPECT_EQ(f.rtn, 1);
    EXPECT_EQ(f.gUsername, "SCOTT");
    EXPECT_EQ(f.gPassword, kSecret);
    EXPECT_EQ(f.gServername, "Orcl db");
    EXPECT_EQ(f.password->text(), "");
    EXPECT_FALSE(f.isVisible());

    // The same window again, as a reconnect shows it: its list as it was left.
    QTimer::singleShot(0, &f, [&] { QTest::mouseClick(f.cmdCancel, Qt::LeftButton); });
    f.exec();
    EXPECT_EQ(f.rtn, 0);
    // The typed row and the stored connection's row.
    EXPECT_EQ(Column(f, 0), (QStringList{"scott@Orcl db", "SCOTT@ORCL DB"}));

    f.rtn = 1;
    QTimer::singleShot(0, &f, [&] { f.close(); });
    f.exec();
    EXPECT_EQ(f.rtn, 0);
    EXPECT_EQ(f.gPassword, "");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST(CompanionLogon, EnterInEachBoxConnects)
{
    for (int box = 0; box < 3; ++box) {
        SCOPED_TRACE(box);
        LoginForm f;
        f.show();
        Type(f, "demo", "DEMO", "pw");
        QWidget* target = box == 0 ? static_cast<QWidget*>(f.username)
                                   : box == 1 ? static_cast<QWidget*>(f.password) : f.servername->lineEdit();
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(f.rtn, 1);
        EXPECT_EQ(f.gUsername, "DEMO");
        EXPECT_EQ(f.gPassword, "pw");
        EXPECT_FALSE(f.isVisible());
        // One press, one connection (a second would have taken the emptied password above):
        // the typed row and the stored connection's row.
        EXPECT_EQ(Column(f, 0), (QStringList{box == 0 ? "demo@DEMO" : "DEMO@DEMO", box == 0 ? "DEMO@DEMO" : "demo@DEMO"}));
    }
}

TEST(CompanionLogon, LockExecuteAndChangesWakeConnect)
{
    LoginForm f;
    f.LockExecute(true);
    EXPECT_FALSE(f.connect->isEnabled());
    EXPECT_FALSE(f.cmdCancel->isEnabled());
    EXPECT_TRUE(f.username->isReadOnly());
    EXPECT_TRUE(f.password->isReadOnly());
    EXPECT_TRUE(f.servername->lineEdit()->isReadOnly());
    f.connect->setEnabled(false);
    f.LockExecute(false);
    EXPECT_TRUE(f.cmdCancel->isEnabled());
    EXPECT_FALSE(f.username->isReadOnly());
    f.connect->setEnabled(false);
    f.password->setText("x");
    EXPECT_TRUE(f.connect->isEnabled());
}

namespace {
class HandedWindow : public QWidget, public ChildWindow {
public:
    QWidget* Form() override { return this; }
};
} // namespace

TEST(CompanionLogon, GetConnectOpensTheSessionWithUserAndPasswordApart)
{
    EmbeddedInstance::Get().Reset();
    gMultithreadEnabled = 1;
    EmbeddedInstance::Get().EnsureCreated();
    EmbeddedInstance::Get().CreateUser("SLASHER", "a/b@c d", false);
    EmbeddedInstance::Get().Grant("SLASHER", {"CONNECT"});
    LoginForm f;
    EXPECT_TRUE(f.servername->findText("DEMO") >= 0);
    f.gServername = "DEMO";
    f.gUsername = "SLASHER";
    f.gPassword = "a/b@c d";
    f.T_GetConnect();
    EXPECT_EQ(f.rtnError, "");
    ASSERT_TRUE(f.oraDatabase);
    EXPECT_EQ(f.oraDatabase->Connect(), "SLASHER");

    HandedWindow w;
    f.gUsername = "slasher";
    f.SetConnection(&w);
    EXPECT_EQ(w.username, "SLASHER");
    EXPECT_EQ(w.password, "a/b@c d");
    EXPECT_EQ(w.servername, "DEMO");
    EXPECT_EQ(w.oraDatabase, f.oraDatabase);

    // A failure leaves its text and keeps the session already open.
    const OraDatabasePtr before = f.oraDatabase;
    f.gPassword = "wrong";
    f.T_GetConnect();
    EXPECT_TRUE(f.rtnError.startsWith("ORA-01017")) << f.rtnError.toStdString();
    EXPECT_EQ(f.oraDatabase, before);
    f.close();
    EmbeddedInstance::Get().Reset();
}
