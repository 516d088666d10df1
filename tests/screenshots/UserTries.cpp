// What a new user tries, played through the real windows and kept as pictures for a look by
// eye: kept only where TVK_SCREENSHOTS names a folder.
#include "common/MainOptions.h"
#include "common/ProgramState.h"
#include "common/modProperties.h"
#include "controls/editor/rtCM.h"
#include "controls/shared/ucEditGrid.h"
#include "logon/LoginForm.h"
#include "mainwindow/MDIForm1.h"
#include "mainwindow/ProgramStart.h"
#include "platform/ProgramFolder.h"
#include "sql/SQLform.h"
#include "sql/SqlWindowKinds.h"
#include "sql/worksheet/ucWS.h"
#include "support/RecordingDialogs.h"
#include "support/EventWait.h"
#include "support/PictureFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

void Mouse(QWidget* w, QEvent::Type type, const QPoint& p, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void Write(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

TEST(UserTries, DoubleClickToEditACell)
{
    ucEditGrid g;
    g.resize(420, 180);
    g.setRows(4);
    const char* names[] = {"EMP_ID", "NAME", "SALARY"};
    for (int r = 1; r <= 3; ++r) {
        g.SetTextMatrix(r, 2, QString::fromLatin1(names[r - 1]));
        g.SetTextMatrix(r, 3, QStringLiteral("value %1").arg(r));
    }
    g.show();
    Pump();
    QTableView* view = g.GetFlex();
    const QPoint cell = view->visualRect(view->model()->index(1, 2)).center(); // grid cell (2, 3)
    Mouse(view->viewport(), QEvent::MouseButtonPress, cell, Qt::LeftButton);
    Mouse(view->viewport(), QEvent::MouseButtonRelease, cell, Qt::NoButton);
    Mouse(view->viewport(), QEvent::MouseButtonDblClick, cell, Qt::LeftButton);
    Mouse(view->viewport(), QEvent::MouseButtonRelease, cell, Qt::NoButton);
    Pump();
    EXPECT_TRUE(g.EditorOpen());
    g.grab().save(PictureFolder::Path() + "/try_doubleclick_edit.png");
}

TEST(UserTries, CloseAWindowDuringATwoStatementRun)
{
    RecordingDialogs dialogs;
    QPointer<SQLform> w = new SQLform;
    ASSERT_EQ(w->Loaddb("DEMO", "DEMO", "demo"), QString());
    w->ResetSQLConnection();
    w->resize(900, 600);
    w->show();
    ucWS* ws = w->ActiveWorksheet();
    ws->rtCM1()->SetText("update departments set name = name where dept_id = 10\r\n\r\nselect count(*) from employees");
    ws->SetIsChange(false);
    ws->rtCM1()->SelectAll();
    bool tried = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (tried || !ws->IsRunning() || ws->IsThreadRunning() || ws->txtScriptOut()->Text().count("SQL>") != 2)
            return;
        tried = true;
        if (w->mySid != -1)
            dialogs.Answer(Mb::No);
        w->close();
        w->grab().save(PictureFolder::Path() + "/try_close_during_run.png");
    });
    poll.start();
    ws->TBClick("run2");
    poll.stop();
    Pump();
    EXPECT_TRUE(tried);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    w->grab().save(PictureFolder::Path() + "/try_close_during_run_after.png");
    for (const auto& d : dialogs.shown)
        std::printf("dialog: %s\n", qPrintable(d.text));
    w->DiscardAllWorksheets();
    w->close();
    delete w.data();
}

TEST(UserTries, RestartWithAChosenTnsnamesFileAndLogOnThroughItsAlias)
{
    RecordingDialogs dialogs;
    ProgramFolder::Seed();
    const QString dir = ProgramFolder::File("mytns");
    QDir().mkpath(dir + "/shared");
    Write(dir + "/tnsnames.ora",
          "# Our databases (kept by the DBA team)\n"
          "PROD =\n"
          "  (DESCRIPTION =\n"
          "    # (ADDRESS = (PROTOCOL = TCP)(HOST = oldprod)(PORT = 1521))\n"
          "    (ADDRESS = (PROTOCOL = TCP)(HOST = prod.example.com)(PORT = 1521)) # since (2024)\n"
          "    (CONNECT_DATA = (SERVICE_NAME = prod))\n"
          "  )\n"
          "IFILE = shared/demo.ora\n"
          "TEST, TEST.WORLD = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = test)(PORT = 1521)))\n");
    Write(dir + "/shared/demo.ora",
          "# the demo instance under our own name\n"
          "MYDEMO =\n"
          "  (DESCRIPTION =\n"
          "    (ADDRESS = (PROTOCOL = embedded)(HOST = localhost)) # no server needed\n"
          "    (CONNECT_DATA = (SERVICE_NAME = DEMO))\n"
          "  )\n");
    // Chosen in an earlier run ("Apply" in the TNS chooser), then the program starts again.
    GetOrSaveProp(QStringLiteral("DefaultTNS"), dir + "/tnsnames.ora", true);
    gDefaultTNS.clear();
    gCommandLine.clear();
    RegisterSqlWindowKinds();
    MDIForm1 frame;
    LoginForm* logon = nullptr;
    ASSERT_TRUE(ProgramStart::Run(frame, nullptr, {}, [&] { logon = new LoginForm(&frame); }));
    ASSERT_NE(logon, nullptr);
    Pump(200);
    QStringList aliases;
    for (int i = 0; i < logon->servername->count(); ++i)
        aliases << logon->servername->itemText(i);
    std::printf("alias list: %s\n", qPrintable(aliases.join(", ")));
    EXPECT_EQ(aliases, (QStringList{"PROD", "MYDEMO", "TEST", "TEST.WORLD", "DEMO"}));
    logon->username->setText("DEMO");
    logon->password->setText("demo");
    logon->servername->setEditText("mydemo");
    logon->grab().save(PictureFolder::Path() + "/try_restart_tns_logon.png");
    logon->connect->click();
    Pump(1500);
    for (const auto& d : dialogs.shown)
        std::printf("dialog: %s\n", qPrintable(d.text));
    const auto subs = frame.findChildren<QMdiSubWindow*>();
    ASSERT_EQ(subs.size(), 1);
    auto* sql = qobject_cast<SQLform*>(subs[0]->widget());
    ASSERT_NE(sql, nullptr);
    std::printf("window: %s\n", qPrintable(subs[0]->windowTitle()));
    frame.grab().save(PictureFolder::Path() + "/try_restart_tns_sqlwindow.png");
    sql->DiscardAllWorksheets();
    GetOrSaveProp(QStringLiteral("DefaultTNS"), QString(), true);
}
