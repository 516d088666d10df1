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
#include "ora/embedded/EmbeddedInstance.h"
#include "support/RecordingDialogs.h"
#include "support/TempHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>

#include <gtest/gtest.h>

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
    EXPECT_FALSE(text.contains("demo")) << "no password in a shortcut";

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
