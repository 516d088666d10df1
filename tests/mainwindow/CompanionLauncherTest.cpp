#include "TestWindows.h"

#include "companion/CompanionCommandLine.h"
#include "mainwindow/CompanionLauncher.h"
#include "mainwindow/MDIForm1.h"
#include "platform/ProgramFolder.h"
#include "support/RecordingDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program that records its arguments, one per line, and its standard input.
QString RecordingProgram(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("companion");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n"
            "cat > \"$0.stdin\"\n"
            "touch \"$0.done\"\n");
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
    return path;
}

bool WaitFor(const QString& path)
{
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(path) && t.elapsed() < 10000)
        QThread::msleep(10);
    return QFile::exists(path);
}

} // namespace

TEST(CompanionLauncher, ArgumentsCarryTheConnectionOrNothing)
{
    struct Case {
        const char* user;
        const char* server;
        bool withCode;
        const char* code;
        bool openAs;
        QStringList expected;
    } cases[] = {
        {"SCOTT", "DEMO", true, "HIT_RATIO", false, {"SCOTT", "DEMO", "HIT_RATIO"}},
        // The import program always gets its third field, empty from the main window.
        {"SCOTT", "DEMO", true, "", false, {"SCOTT", "DEMO", ""}},
        {"SCOTT", "(DESCRIPTION=(ADDRESS=(HOST=h)(PORT=1521))(CONNECT_DATA=(SERVICE_NAME=orcl)))", false, "", false,
         {"SCOTT", "(DESCRIPTION=(ADDRESS=(HOST=h)(PORT=1521))(CONNECT_DATA=(SERVICE_NAME=orcl)))"}},
        {"SCOTT", "DEMO", true, "DBINFO", true, {}},
        // No user is no connection: the companion asks for its own logon.
        {"", "DEMO", true, "DBINFO", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(CompanionLauncher::Arguments(c.user, c.server, c.withCode, c.code, c.openAs), c.expected);
    }
}

TEST(CompanionLauncher, TheStartedProgramReadsItsConnectionAndThePasswordFromStandardInput)
{
    QTemporaryDir dir;
    const QString program = RecordingProgram(dir);
    const QStringList args = {"O'Brien user", "db host/svc", ""};
    const QString password = "pa ss/w@rd";
    QString failure;
    ASSERT_TRUE(CompanionLauncher::Start(program, args, password, &failure)) << failure.toStdString();
    ASSERT_TRUE(WaitFor(program + ".done"));
    EXPECT_EQ(ReadAll(program + ".args"), QByteArray("O'Brien user\ndb host/svc\n\n"));
    const QByteArray input = ReadAll(program + ".stdin");
    EXPECT_EQ(input, QByteArray("pa ss/w@rd\r\n"));

    // What the companions' own reader makes of it.
    QByteArray stream = input;
    FILE* in = fmemopen(stream.data(), size_t(stream.size()), "r");
    ASSERT_NE(in, nullptr);
    QStringList received = QString::fromUtf8(ReadAll(program + ".args")).split('\n');
    received.removeLast(); // after the last line end
    const CompanionCommandLine read = CompanionCommandLine::Read(received, in);
    fclose(in);
    EXPECT_TRUE(read.HasConnection());
    EXPECT_EQ(read.User(), "O'Brien user");
    EXPECT_EQ(read.Server(), "db host/svc");
    EXPECT_EQ(read.Code(), "");
    EXPECT_EQ(read.Password(), password);

    // Without arguments nothing is written: the program finds its input empty.
    QFile::remove(program + ".done");
    ASSERT_TRUE(CompanionLauncher::Start(program, {}, password, &failure));
    ASSERT_TRUE(WaitFor(program + ".done"));
    EXPECT_EQ(ReadAll(program + ".stdin"), QByteArray());
}

TEST(CompanionLauncher, AProgramThatIsNotThereIsReportedWithItsPathAndArguments)
{
    QTemporaryDir dir;
    QString failure;
    EXPECT_FALSE(CompanionLauncher::Start(dir.filePath("sondrel"), {"SCOTT", "DEMO", ""}, "x", &failure));
    EXPECT_EQ(failure, "File not found");
    EXPECT_FALSE(CompanionLauncher::Start(dir.filePath("no/sondrel"), {}, "x", &failure));
    EXPECT_EQ(failure, "Path not found");
    EXPECT_EQ(CompanionLauncher::FailureText("/opt/t/sondrel", {"SCOTT", "DEMO", ""}, "File not found"),
              "Error: /opt/t/sondrel SCOTT DEMO  \r\nFile not found");
}

TEST(CompanionLauncher, LaunchersHandOverTheActiveWindowsConnectionOrTheCurrentOne)
{
    ProgramFolder::Seed();
    RecordingDialogs dialogs;
    FakeLogon logon;
    MDIForm1 form;
    form.Load();
    form.show();
    form.gUsername = "SYSTEM";
    form.gPassword = "manager";
    form.gServername = "PROD";
    const QString bin = QCoreApplication::applicationDirPath();

    // No child window: the report items do nothing and the Reports menu is off, but the
    // toolbar's report button still starts the program on the current connection.
    form.RunReport("HIT_RATIO");
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_FALSE(form.Item("mnuMoreReports")->isEnabled());
    form.Button("report")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "Error: " + bin + "/sondrel SYSTEM PROD  \r\nFile not found");

    auto* child = new TestChild("SqlWin", "SCOTT", "DEMO");
    child->password = "tiger";
    form.ShowChild(child);
    form.AddMenu(child, "SCOTT@DEMO");
    QApplication::processEvents();
    form.RunReport("HIT_RATIO");
    EXPECT_EQ(dialogs.Last().text, "Error: " + bin + "/sondrel SCOTT DEMO HIT_RATIO \r\nFile not found");
    EXPECT_FALSE(dialogs.Last().text.contains("tiger"));
    form.LoadQvane(false);
    EXPECT_EQ(dialogs.Last().text, "Error: " + bin + "/halvane SCOTT DEMO \r\nFile not found");
    form.OpenToolAs("Brellox");
    EXPECT_EQ(dialogs.Last().text, "Error: " + bin + "/brellox  \r\nFile not found");
    form.OpenToolAs("Fensk");
    EXPECT_EQ(dialogs.Last().text, "Error: " + bin + "/fennrow  \r\nFile not found");
}
