#include "logon/LoginForm.h"

#include "LogonTestSupport.h"
#include "common/CGoXML.h"
#include "common/ColorThemes.h"
#include "common/DesktopShortcut.h"
#include "common/ProgramState.h"
#include "common/TreeFile.h"
#include "common/WindowKinds.h"
#include "common/modProperties.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "logon/SavedPassword.h"
#include "logon/ucTree.h"
#include "platform/PopupMenu.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "support/RecordingDialogs.h"
#include "support/TempHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

struct ConnectionList : ::testing::Test {
    RecordingDialogs dialogs;
    TestMainWindow main;
    std::unique_ptr<LoginForm> form;

    void SetUp() override
    {
        EmbeddedInstance::Get().Reset();
        gMultithreadEnabled = 1;
        WindowKinds::Register("SqlWin", [] { return new TestWindow; });
        form = std::make_unique<LoginForm>();
    }
    void TearDown() override
    {
        form.reset();
        WindowKinds::Unregister("SqlWin");
        qDeleteAll(QList<TestWindow*>(TestWindow::All()));
        EmbeddedInstance::Get().Reset();
    }
    // What the user does: asks for a window, fills the fields, clicks Connect.
    void LogOnThroughTheWindow(const QString& user, const QString& pass, int colourPosition, bool savePassword)
    {
        form->Login("SqlWin", "", "", "", false, nullptr, false);
        form->username->setText(user);
        form->password->setText(pass);
        form->servername->setEditText("DEMO");
        form->cmbColor->setCurrentIndex(colourPosition - 1);
        form->chkSavePassword->setChecked(savePassword);
        form->ConnectButtonClick();
    }
    static QString Col(int position, int col)
    {
        CGoXML doc;
        doc.Initialize(99);
        doc.OpenFromFile(ColorThemes::ConnectionFilePath(), false);
        return doc.ReadNode(QString("/TREE/NODES/NODE[%1]/COL_%2").arg(position).arg(col)).toString();
    }
    // The connection file with these leaves, numbered from 1, each as "key|colour|stored".
    static void WriteConnections(const QStringList& leaves)
    {
        const QString path = ColorThemes::ConnectionFilePath();
        QDir().mkpath(QFileInfo(path).path());
        QString nodes;
        for (int i = 0; i < leaves.size(); ++i) {
            const QStringList f = leaves.at(i).split('|');
            nodes += QString("<NODE TYPE=\"FILE\" NODE_ID=\"%1\" NODE_LEVEL=\"1\" NODE_VISIBLE=\"True\"><COL_1>%2</COL_1>"
                             "<COL_2>%3</COL_2><COL_3>%4</COL_3><COL_4>200%5/01/01 00:00:00</COL_4></NODE>")
                         .arg(i + 1)
                         .arg(f.at(0), f.at(1), f.at(2))
                         .arg(9 - i);
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((TreeFile::Declaration() + "<TREE><NODES SELECTED_NODE=\"1\" COLUMNS=\"4\">" + nodes +
                    "</NODES></TREE>")
                       .toUtf8());
    }
    // The form older files hold: each character plus the user's, in hex, the whole reversed.
    static QString OldScramble(const QString& pass, const QString& user)
    {
        QString hex;
        for (int i = 0; i < pass.size(); ++i)
            hex += QString("%1").arg(pass.at(i).unicode() + user.at(i % user.size()).unicode(), 2, 16, QChar('0')).toUpper();
        std::reverse(hex.begin(), hex.end());
        return hex;
    }
    // The file's time is kept to the second: an older file lets a write now count as a change.
    static void MoveFileTimeBack()
    {
        QFile file(ColorThemes::ConnectionFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    }
    static int NodeCount()
    {
        CGoXML doc;
        doc.Initialize(99);
        doc.OpenFromFile(ColorThemes::ConnectionFilePath(), false);
        return doc.NodeCount("/TREE/NODES/NODE");
    }
};

} // namespace

TEST_F(ConnectionList, ASavedLogonIsListedAfterARestartWithItsColourAndLogsOnAgain)
{
    ASSERT_TRUE(form->ucLogin1->GridMode()) << "the table view is the default";
    LogOnThroughTheWindow("demo", "demo", 4, true); // "Green"
    ASSERT_EQ(TestWindow::All().size(), 1);
    ASSERT_EQ(NodeCount(), 1);
    EXPECT_EQ(Col(0, 1), "DEMO@DEMO");
    EXPECT_EQ(Col(0, 2), "2");
    EXPECT_TRUE(SavedPassword::IsProtected(Col(0, 3)));
    QFile file(ColorThemes::ConnectionFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(file.readAll()).contains(">demo<"));
    EXPECT_TRUE(QRegularExpression("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(Col(0, 4)).hasMatch()) << Col(0, 4).toStdString();

    // Restart: the list holds the connection and the fields come from it.
    form = std::make_unique<LoginForm>();
    ASSERT_EQ(form->ucLogin1->rows(), 1);
    EXPECT_EQ(form->username->text(), "DEMO");
    EXPECT_EQ(form->password->text(), "demo");
    EXPECT_EQ(form->servername->currentText(), "DEMO");
    EXPECT_EQ(form->cmbColor->currentText(), "Green");
    EXPECT_TRUE(form->chkSavePassword->isChecked());
    TestWindow window;
    window.username = "DEMO";
    window.servername = "DEMO";
    EXPECT_EQ(ColorThemes::GetFormColorIndex(&window), 2);

    // A command-line logon finds the saved password and needs no window.
    form->Login("SqlWin", "DEMO", "demo", "", false, nullptr, true);
    EXPECT_EQ(TestWindow::All().size(), 3);
    EXPECT_FALSE(form->isVisible());

    // Saving again with the box off keeps one row and drops the password.
    LogOnThroughTheWindow("Demo", "demo", 1, false);
    EXPECT_EQ(NodeCount(), 1);
    EXPECT_EQ(Col(0, 2), "-1");
    EXPECT_EQ(Col(0, 3), "");
}

TEST_F(ConnectionList, ASilentLogonChangesOnlyTheLogonTime)
{
    // The window shows a colour and "Save Password" that belong to no request.
    form->cmbColor->setCurrentIndex(2);
    form->chkSavePassword->setChecked(true);
    form->Login("SqlWin", "DEMO", "demo", "demo", false, nullptr, false);
    ASSERT_EQ(NodeCount(), 1);
    EXPECT_EQ(Col(0, 1), "DEMO@DEMO");
    EXPECT_EQ(Col(0, 2), "-1"); // a new row: no colour, no password
    EXPECT_EQ(Col(0, 3), "");

    LogOnThroughTheWindow("demo", "demo", 6, true); // "Grey"
    const QString sealed = Col(0, 3);
    ASSERT_FALSE(sealed.isEmpty());
    CGoXML doc;
    doc.Initialize(99);
    ASSERT_TRUE(doc.OpenFromFile(ColorThemes::ConnectionFilePath(), false));
    doc.WriteNode("/TREE/NODES/NODE[0]/COL_4", "2000/01/01 00:00:00");
    ASSERT_TRUE(doc.Save(ColorThemes::ConnectionFilePath()));
    form->ucLogin1->LoadTreeFromFile();

    form->cmbColor->setCurrentIndex(1);
    form->chkSavePassword->setChecked(false);
    form->Login("SqlWin", "DEMO", "demo", "demo", false, nullptr, false);
    form->AddConnection();
    EXPECT_EQ(NodeCount(), 1);
    EXPECT_EQ(Col(0, 2), "4");
    EXPECT_EQ(Col(0, 3), sealed);
    EXPECT_NE(Col(0, 4), "2000/01/01 00:00:00");
}

TEST_F(ConnectionList, ChoosingARowFillsTheFieldsAndSealsAnOlderScrambledPassword)
{
    const QString path = ColorThemes::ConnectionFilePath();
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((TreeFile::Declaration() + "<TREE><NODES SELECTED_NODE=\"1\" COLUMNS=\"4\">"
             "<NODE TYPE=\"FILE\" NODE_ID=\"1\" NODE_LEVEL=\"1\" NODE_VISIBLE=\"True\"><COL_1>SCOTT@dbhost:1521/orcl.example"
             "</COL_1><COL_2>3</COL_2><COL_3>6C9B6BCA7C</COL_3><COL_4>2025/01/01 00:00:00</COL_4></NODE>"
             "<NODE TYPE=\"FILE\" NODE_ID=\"2\" NODE_LEVEL=\"1\" NODE_VISIBLE=\"True\"><COL_1>hr</COL_1><COL_2>7</COL_2>"
             "<COL_3></COL_3><COL_4>2024/01/01 00:00:00</COL_4></NODE></NODES></TREE>").toUtf8());
    f.close();
    form = std::make_unique<LoginForm>();
    ASSERT_EQ(form->ucLogin1->rows(), 2);
    EXPECT_EQ(form->username->text(), "SCOTT");
    EXPECT_EQ(form->SelectedTabKey(), "Direct");
    EXPECT_EQ(form->txthostname->text(), "dbhost");
    EXPECT_EQ(form->txtPort->text(), "1521");
    EXPECT_EQ(form->txtService->text(), "orcl.example");
    EXPECT_EQ(form->cmbColor->currentText(), "Brown");
    EXPECT_EQ(form->password->text(), "tiger");
    EXPECT_TRUE(form->chkSavePassword->isChecked());
    EXPECT_TRUE(SavedPassword::IsProtected(Col(0, 3))) << Col(0, 3).toStdString();
    EXPECT_EQ(SavedPassword::UnscramblePassword(Col(0, 3), "SCOTT"), "tiger");

    // A theme number past the list leaves the colour box; no server empties the server box.
    form->ucLogin1->SetRow(2);
    form->LoadConnectionInfoFromTree("", "");
    EXPECT_EQ(form->username->text(), "hr");
    EXPECT_EQ(form->servername->currentText(), "");
    EXPECT_EQ(form->cmbColor->currentText(), "Brown");
    EXPECT_EQ(form->password->text(), "");
    EXPECT_FALSE(form->chkSavePassword->isChecked());
    EXPECT_EQ(form->GetColorIndex("purple"), 7);
    EXPECT_EQ(form->GetColorIndex("nothing"), 1);
}

TEST_F(ConnectionList, TheShortcutMenuMakesADesktopEntryForTheChosenConnectionOnly)
{
    TempHome home;
    LogOnThroughTheWindow("demo", "demo", 1, true);
    form = std::make_unique<LoginForm>();
    QToolButton* button = nullptr;
    for (QToolButton* b : form->findChildren<QToolButton*>())
        if (b->toolTip() == "Create shortcut")
            button = b;
    ASSERT_TRUE(button && button->menu());
    auto choose = [&](const QString& text) {
        for (QAction* a : button->menu()->actions())
            if (a->text() == text)
                a->trigger();
    };
    dialogs.shown.clear();
    choose("To Desktop");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "Shortcut \"DEMO@DEMO (SQL)\" created.");
    QFile entry(home.Path() + "/Desktop/DEMO@DEMO (SQL).desktop");
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.contains("\nExec=" + DesktopShortcut::ExecArgument(QCoreApplication::applicationFilePath()) +
                              " DEMO/DEMO/SqlWin\n")) << text.toStdString();
    // (the program's own path may hold the word)
    EXPECT_FALSE(QString(text).remove(DesktopShortcut::ExecArgument(QCoreApplication::applicationFilePath())).contains("demo"))
        << "no password in a shortcut";

    // A folder that cannot take the file is named in the failure; a cancelled pick makes nothing.
    const QString missing = home.Path() + "/no/such/folder";
    dialogs.Answer(missing);
    choose("Browse ...");
    EXPECT_EQ(dialogs.Last().text, "Fail to create shortcut \"DEMO@DEMO (SQL)\" at \"" + missing + "\" !");
    dialogs.shown.clear();
    choose("Browse ...");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().kind, "folder");

    // On a folder row nothing is made.
    form->SetConnectionView(false);
    ASSERT_TRUE(form->ucLogin1->NewFolderAtEnd());
    form->ucLogin1->ucMyGridScript->CancelCellEdit();
    form->ucLogin1->SetRow(form->ucLogin1->rows());
    ASSERT_FALSE(form->ucLogin1->RowIsLeafNode(form->ucLogin1->Row()));
    dialogs.shown.clear();
    choose("To My Documents");
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home.Path() + "/Documents/DEMO@DEMO (SQL).desktop"));
}

TEST_F(ConnectionList, ALogonAfterAWindowColourWasStoredKeepsThatColourInBothViews)
{
    const QString kModified = "The tree index has been modified since last refreshed, please refresh again.";
    for (const bool tree : {false, true}) {
        SCOPED_TRACE(tree ? "tree view" : "table view");
        const QString sealed = SavedPassword::ScramblePassword("demo", "DEMO");
        WriteConnections({"DEMO@DEMO|4|" + sealed, "HR@DEMO|0|"});
        MoveFileTimeBack();
        GetOrSaveProp("LoginView", tree ? "TREE" : "TABLE", true);
        form = std::make_unique<LoginForm>();
        ASSERT_EQ(form->ucLogin1->GridMode(), !tree);
        // "Set Window Color" on windows of both connections, after the list was loaded.
        ColorThemes::SaveConnectionColor("DEMO@DEMO", "1");
        ColorThemes::SaveConnectionColor("HR@DEMO", "5");
        dialogs.shown.clear();

        form->Login("SqlWin", "DEMO", "demo", "demo", false, nullptr, false);
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
        EXPECT_EQ(Col(0, 2), "1");
        EXPECT_EQ(Col(0, 3), sealed);
        EXPECT_NE(Col(0, 4), "2009/01/01 00:00:00");
        EXPECT_EQ(Col(1, 2), "5");
        if (tree) {
            // The list still holds the other row's old colour: a whole write must wait for a refresh.
            form->ucLogin1->SortTree();
            ASSERT_FALSE(dialogs.shown.isEmpty());
            EXPECT_EQ(dialogs.Last().text, kModified);
            EXPECT_EQ(Col(1, 2), "5");
        }
    }
}

TEST_F(ConnectionList, AConnectionTheListDoesNotKnowTakesNothingFromTheCurrentRow)
{
    WriteConnections({"SCOTT@orcl|3|" + SavedPassword::ScramblePassword("tiger", "SCOTT")});
    form = std::make_unique<LoginForm>();
    ASSERT_EQ(form->password->text(), "tiger");
    struct Case {
        const char *user, *server, *shownServer, *pass;
        int colourIndex;
    };
    const Case cases[] = {{"HR", "DEMO", "DEMO", "", 0},
                          {"SCOTT", "DEMO", "DEMO", "", 0},
                          {"scott", "ORCL", "orcl", "tiger", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "@" + c.server);
        form->LoadConnectionInfo(c.user, c.server);
        EXPECT_EQ(form->username->text().toUpper(), QString(c.user).toUpper());
        EXPECT_EQ(form->servername->currentText(), c.shownServer);
        EXPECT_EQ(form->password->text(), c.pass);
        EXPECT_EQ(form->chkSavePassword->isChecked(), !QString(c.pass).isEmpty());
        EXPECT_EQ(form->cmbColor->currentIndex(), c.colourIndex);
    }
}

TEST_F(ConnectionList, EveryOlderScrambledPasswordIsSealedWhenTheListLoads)
{
    for (const bool tree : {false, true}) {
        SCOPED_TRACE(tree ? "tree view" : "table view");
        WriteConnections({"SCOTT@orcl|3|" + OldScramble("tiger", "SCOTT"), "hr@DEMO|0|" + OldScramble("hr", "HR")});
        GetOrSaveProp("LoginView", tree ? "TREE" : "TABLE", true);
        form = std::make_unique<LoginForm>();
        ASSERT_EQ(form->ucLogin1->rows(), 2);
        for (int at : {0, 1})
            EXPECT_TRUE(SavedPassword::IsProtected(Col(at, 3))) << at << " " << Col(at, 3).toStdString();
        EXPECT_EQ(SavedPassword::UnscramblePassword(Col(1, 3), "HR"), "hr");
    }
}

TEST_F(ConnectionList, TheListMenuOffersTheTreeEntriesOnlyInTheTreeView)
{
    struct ChooserReset {
        ~ChooserReset() { PopupMenu::SetChooser(nullptr); }
    } reset;
    QStringList enabled;
    QString stored;
    PopupMenu::SetChooser([&](PopupMenu& menu) {
        enabled.clear();
        stored = menu.StoredName();
        for (int i = 1; i <= menu.Count(); ++i)
            if (menu.ItemAt(i)->enabled && menu.ItemAt(i)->caption != "-")
                enabled << menu.ItemAt(i)->caption;
        return menu.IndexForKey("SortFolder");
    });
    ASSERT_TRUE(form->ucLogin1->GridMode());
    EXPECT_EQ(form->ShowListMenu(QPoint(5, 5)), "SortFolder");
    EXPECT_EQ(stored, "main");
    EXPECT_EQ(enabled, (QStringList{"Refresh", "Edit", "Delete Folder(s)/Connection(s)"}));
    form->SetConnectionView(false);
    form->ShowListMenu(QPoint(5, 5));
    EXPECT_EQ(enabled.size(), 9);
}
