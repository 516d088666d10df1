// The procedure window's plain decisions: recent scripts, captions, the close questions,
// the caret panel and file names.
#include "plsql/ProcCompile.h"
#include "plsql/ProcFileTypes.h"
#include "plsql/ProcWindowClose.h"
#include "plsql/ProcWindowTexts.h"
#include "plsql/RecentScripts.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(RecentScripts, AddKeepsOneEntryNewestFirstAndAtMostTwentyOne)
{
    struct Case {
        QStringList before;
        QString added;
        QStringList after;
    } cases[] = {
        {{}, "/a.sql", {"/a.sql"}},
        {{"/b.sql", "/a.sql", "/c.sql"}, "/a.sql", {"/a.sql", "/b.sql", "/c.sql"}},
        {{"/A.sql"}, "/a.sql", {"/a.sql", "/A.sql"}}, // case counts
        {{"", "/b.sql", ""}, "/a.sql", {"/a.sql", "/b.sql"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecentScripts::Added(c.before, c.added), c.after) << c.added.toStdString();

    QStringList full;
    for (int i = 0; i < 21; ++i)
        full << QStringLiteral("/s%1.sql").arg(i);
    const QStringList added = RecentScripts::Added(full, "/new.sql");
    EXPECT_EQ(added.size(), 21);
    EXPECT_EQ(added.first(), "/new.sql");
    EXPECT_EQ(added.last(), "/s19.sql"); // the oldest went
}

TEST(RecentScripts, FileIsCreatedRewrittenAndEntriesRemoved)
{
    const QString file = RecentScripts::DefaultPath();
    ASSERT_TRUE(file.startsWith(ProgramFolder::Path()));
    ASSERT_FALSE(QFile::exists(file));
    EXPECT_TRUE(RecentScripts::Remove(file, "/x.sql")); // nothing to remove: no file made
    EXPECT_FALSE(QFile::exists(file));

    ASSERT_TRUE(RecentScripts::Add(file, "/one.sql"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("/one.sql\r\n\r\n"));
    f.close();
    ASSERT_TRUE(RecentScripts::Add(file, "/two.sql"));
    ASSERT_TRUE(RecentScripts::Add(file, "/one.sql"));
    EXPECT_EQ(RecentScripts::Read(file), (QStringList{"/one.sql", "/two.sql"}));
    ASSERT_TRUE(RecentScripts::Remove(file, "/one.sql"));
    EXPECT_EQ(RecentScripts::Read(file), QStringList{"/two.sql"});

    // A folder in the file's place: the failure is reported, not swallowed.
    const QString blocked = QDir(ProgramFolder::Path()).filePath("blocked");
    QDir().mkpath(blocked + "/lastscript.idx");
    QString error;
    EXPECT_FALSE(RecentScripts::Add(blocked + "/lastscript.idx", "/a.sql", RecentScripts::kKeep, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ProcWindowTexts, CaptionAndWindowListEntry)
{
    struct Case {
        ProcWindowTexts::Caption in;
        QString menu, caption;
    } cases[] = {
        {{0, "DEMO", "DEMO", true, "p.pro", "", true}, "", ""},
        {{3, "DEMO", "DEMO", false, "", "", true}, "DEMO@DEMO", "3-ProWin:DEMO@DEMO"},
        {{3, "DEMO", "DEMO", true, "Untitled-1.sql", "", true}, "DEMO@DEMO ( Untitled-1.sql ) ",
         "3-ProWin:DEMO@DEMO ( Untitled-1.sql ) "},
        {{12, "DEMO", "DEMO", true, "a.sql", "/w/a.sql", true}, "DEMO@DEMO ( a.sql ) ", "12-ProWin:DEMO@DEMO ( /w/a.sql ) "},
        {{12, "DEMO", "DEMO", true, "a.sql", "/w/a.sql", false}, "DEMO@DEMO ( a.sql ) ", "12-ProWin:DEMO@DEMO ( a.sql ) "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProcWindowTexts::MenuText(c.in), c.menu);
        EXPECT_EQ(ProcWindowTexts::WindowCaption(c.in), c.caption);
    }
    EXPECT_EQ(ProcWindowTexts::CreatedText("DEMO", "DEMO"), "ProcWin:DEMO@DEMO");
}

TEST(ProcWindowTexts, CaretPanelGroupsLinesOnly)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(ProcWindowTexts::PositionText(11, 40, 2, 317), "Ln 12 / 40, Col 3, Pos 318");
    EXPECT_EQ(ProcWindowTexts::PositionText(1233, 50000, 1233, 12345), "Ln 1,234 / 50,000, Col 1234, Pos 12346");
    QLocale::setDefault(QLocale::c());
}

TEST(ProcFileTypes, ExtensionsPatternsAndNames)
{
    const QPair<QString, QString> ext[] = {{"FUNCTION", ".fun"}, {"PROCEDURE", ".pro"}, {"PACKAGE", ".pks"},
                                           {"PACKAGE BODY", ".pkb"}, {"TRIGGER", ".tgr"}, {"TYPE", ".tys"},
                                           {"TYPE BODY", ".tyb"},    {"VIEW", ".sql"},    {"", ".sql"},
                                           {"package", ".sql"}};
    for (const auto& [type, e] : ext)
        EXPECT_EQ(ProcFileTypes::GetFileExtension(type), e) << type.toStdString();
    EXPECT_EQ(ProcFileTypes::DialogPattern("EMP_API.PKB"), "*.pkb");
    EXPECT_EQ(ProcFileTypes::DialogPattern(""), "*.");
    EXPECT_EQ(ProcFileTypes::FileNameOf("C:\\w\\a.sql"), "a.sql");
    EXPECT_EQ(ProcFileTypes::FileNameOf("/w/b.pro"), "b.pro");
    EXPECT_EQ(ProcWindowTexts::UntitledCaption(1, "VIEW"), "Untitled-1.sql");
    EXPECT_EQ(ProcWindowTexts::UntitledCaption(4, "PACKAGE BODY"), "Untitled-4.pkb");
}

TEST(ProcWindowClose, WhatClosingAsksAndWhetherTheWindowGoes)
{
    using F = ProcWindowClose::First;
    struct Case {
        bool running;
        QString closeAsk;
        int tabs;
        F first;
    } cases[] = {
        {true, "1", 2, F::AskKill},       {true, "0", 0, F::AskKill},    {false, "1", 2, F::ShowDialog},
        {false, "1", 0, F::CloseNow},     {false, "0", 3, F::CloseAllSilent}, {false, "", 1, F::ShowDialog},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcWindowClose::Decide({c.running, c.closeAsk, c.tabs}), c.first) << c.closeAsk.toStdString();

    using C = ProcWindowClose::Choice;
    EXPECT_FALSE(ProcWindowClose::ClosesAfter(C::Cancel, true));
    EXPECT_FALSE(ProcWindowClose::ClosesAfter(C::CurrentTab, true));
    EXPECT_TRUE(ProcWindowClose::ClosesAfter(C::SaveAll, true));
    EXPECT_FALSE(ProcWindowClose::ClosesAfter(C::SaveAll, false)); // a Save As was cancelled
    EXPECT_TRUE(ProcWindowClose::ClosesAfter(C::Discard, false));

    EXPECT_TRUE(ProcWindowClose::AskCommit(false, true));
    EXPECT_FALSE(ProcWindowClose::AskCommit(true, true));
    EXPECT_FALSE(ProcWindowClose::AskCommit(false, false));

    EXPECT_TRUE(ProcWindowClose::TabCloses(false, false));  // No: changes dropped
    EXPECT_FALSE(ProcWindowClose::TabCloses(true, false)); // Yes, then the save did not happen
    EXPECT_TRUE(ProcWindowClose::TabCloses(true, true));
}

TEST(ProcCompile, HeaderCaptionOwnerAndTriggerOffset)
{
    struct Case {
        QString text;
        QString type, name, owner, caption;
    } cases[] = {
        {"create or replace package body app.pkg is\nbegin\n  x;\nend;", "PACKAGE BODY", "PKG", "APP",
         "EXECUTION RESULT: PACKAGE BODY APP.PKG"},
        {"CREATE OR REPLACE EDITIONABLE PROCEDURE p1 IS BEGIN NULL; END;", "PROCEDURE", "P1", "",
         "EXECUTION RESULT: PROCEDURE DEMO.P1"},
        {"CREATE FUNCTION \"Demo\".\"MixedCase\" RETURN NUMBER IS BEGIN RETURN 1; END;", "FUNCTION", "MixedCase", "Demo",
         "EXECUTION RESULT: FUNCTION Demo.MixedCase"},
        {"select 1 from dual", "", "", "", "EXECUTION RESULT:  ."},
    };
    for (const Case& c : cases) {
        const ProcCompile::Header h = ProcCompile::Parse(c.text);
        EXPECT_EQ(h.type, c.type) << c.text.toStdString();
        EXPECT_EQ(h.name, c.name) << c.text.toStdString();
        EXPECT_EQ(h.owner, c.owner) << c.text.toStdString();
        EXPECT_EQ(ProcCompile::Caption(h, "demo"), c.caption);
    }
    EXPECT_EQ(ProcCompile::ErrorOwner(ProcCompile::Parse(cases[1].text), "demo"), "DEMO");
    EXPECT_EQ(ProcCompile::ErrorOwner(ProcCompile::Parse(cases[0].text), "demo"), "APP");

    const QString trigger = "CREATE OR REPLACE TRIGGER t1\nAFTER INSERT ON emp\nFOR EACH ROW\n\nBEGIN\n  x := 1\nEND;";
    const ProcCompile::Header t = ProcCompile::Parse(trigger);
    EXPECT_EQ(ProcCompile::LineOffset(t, trigger), 4);
    EXPECT_EQ(ProcCompile::EditorLine(2, 4), 5);
    EXPECT_EQ(ProcCompile::EditorLine(0, 0), 0); // a unit-wide error leads to the first line
    EXPECT_EQ(ProcCompile::LineOffset(ProcCompile::Parse(cases[0].text), cases[0].text), 0);
}
