// The ALTER INDEX script of the index editor, and the run of its statements.
#include "schema/AlterIndexBuilder.h"
#include "schema/AlterScriptRunner.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
// APP.IX1 as the loader leaves it: 10% free, degree 1, logging, in USERS.
IndexForm Loaded(const QString& owner = QStringLiteral("APP"), const QString& name = QStringLiteral("IX1"))
{
    IndexForm f;
    f.InitObject(owner);
    f.txtTBName.text = f.txtTBName.tag = name;
    f.cmbOwner.text = owner;
    f.Load({{"TABLESPACE_NAME", "USERS"}, {"PCT_FREE", "10"}, {"INI_TRANS", "2"}, {"MAX_TRANS", "255"},
            {"INITIAL_EXTENT", "65536"}, {"NEXT_EXTENT", "1048576"}, {"MIN_EXTENTS", "1"}, {"MAX_EXTENTS", "121"},
            {"BUFFER_POOL", "DEFAULT"}, {"DEGREE", "1"}, {"LOGGING", "YES"}});
    return f;
}
} // namespace

TEST(AlterIndexBuilder, GoldenScripts)
{
    const struct Case {
        const char* name;
        std::function<void(IndexForm&)> edit;
        const char* user; // the connected user
        const char* script;
    } cases[] = {
        {"nothing changed", [](IndexForm&) {}, "APP", ""},
        {"renamed in the user's schema", [](IndexForm& f) { f.txtTBName.text = "IX2"; }, "APP", "ALTER INDEX IX1 RENAME TO IX2;\r\n"},
        // another schema's index by its owner's name
        {"renamed in another schema", [](IndexForm& f) { f.txtTBName.text = "IX2"; }, "SCOTT",
         "ALTER INDEX APP.IX1 RENAME TO IX2;\r\n"},
        // PCTFREE takes a REBUILD, under the new name
        {"renamed, PCTFREE 20",
         [](IndexForm& f) {
             f.txtTBName.text = "IX2";
             f.attributes.txtPCTFREE.text = "20";
         },
         "APP", "ALTER INDEX IX1 RENAME TO IX2;\r\nALTER INDEX  APP.IX2  REBUILD  PCTFREE 20 ;\r\n"},
        {"tablespace", [](IndexForm& f) { f.cmbTablespace.text = "USERS2"; }, "APP",
         "ALTER INDEX  APP.IX1  REBUILD TABLESPACE USERS2 ;\r\n"},
        {"tablespace and NEXT",
         [](IndexForm& f) {
             f.cmbTablespace.text = "USERS2";
             f.attributes.txtNEXT.text = "128";
         },
         "APP", "ALTER INDEX  APP.IX1  REBUILD TABLESPACE USERS2  STORAGE  (   NEXT 128K  );\r\n"},
        {"PCTFREE and INITIAL",
         [](IndexForm& f) {
             f.attributes.txtPCTFREE.text = "20";
             f.attributes.txtINITIAL.text = "128";
         },
         "APP", "ALTER INDEX  APP.IX1  REBUILD  PCTFREE 20  STORAGE  (   INITIAL 128K  );\r\n"},
        {"MINEXTENTS alone", [](IndexForm& f) { f.attributes.txtMINEXTENTS.text = "2"; }, "APP",
         "ALTER INDEX  APP.IX1  REBUILD  STORAGE  (   MINEXTENTS 2  );\r\n"},
        // what changes in place needs no rebuild
        {"INITRANS and NEXT",
         [](IndexForm& f) {
             f.attributes.txtINITRANS.text = "3";
             f.attributes.txtNEXT.text = "2048";
         },
         "APP", "ALTER INDEX  APP.IX1  INITRANS 3  STORAGE  (   NEXT 2048K  );\r\n"},
        {"Unlimited", [](IndexForm& f) { f.ClickUnlimited(true); }, "APP",
         "ALTER INDEX  APP.IX1  STORAGE  (   MAXEXTENTS UNLIMITED  );\r\n"},
        {"parallel, default",
         [](IndexForm& f) {
             f.ClickParallel(true);
             f.ChooseDefault();
         },
         "APP", "ALTER INDEX  APP.IX1 PARALLEL (DEGREE DEFAULT) ;\r\n"},
        {"parallel 4",
         [](IndexForm& f) {
             f.ClickParallel(true);
             f.SetDegreeText("4");
         },
         "APP", "ALTER INDEX  APP.IX1 PARALLEL (DEGREE 4) ;\r\n"},
        {"parallel checked and unchecked again",
         [](IndexForm& f) {
             f.ClickParallel(true);
             f.ClickParallel(false);
         },
         "APP", ""},
        {"NOLOGGING on a logging index", [](IndexForm& f) { f.ClickNoLogging(true); }, "APP", "ALTER INDEX  APP.IX1 NOLOGGING ;\r\n"},
        {"LOGGING unchecked", [](IndexForm& f) { f.ClickLogging(false); }, "APP", ""},
        {"Reverse over Bitmap", [](IndexForm& f) {
             f.chkBitmap.checked = true;
             f.ClickReverse(true);
         },
         "APP", ""},
        {"the whole screen at once",
         [](IndexForm& f) {
             f.txtTBName.text = "IX2";
             f.attributes.txtPCTFREE.text = "20";
             f.attributes.txtNEXT.text = "2048";
             f.ClickParallel(true);
             f.SetDegreeText("4");
             f.ClickNoLogging(true);
         },
         "APP",
         "ALTER INDEX IX1 RENAME TO IX2;\r\nALTER INDEX  APP.IX2  REBUILD  PCTFREE 20  STORAGE  (   NEXT 2048K  );\r\n"
         "ALTER INDEX  APP.IX2 PARALLEL (DEGREE 4) ;\r\nALTER INDEX  APP.IX2 NOLOGGING ;\r\n"},
    };
    for (const Case& c : cases) {
        IndexForm f = Loaded();
        c.edit(f);
        const AlterIndexBuilder::Script s = AlterIndexBuilder::Build(f, QLatin1String(c.user), false);
        EXPECT_EQ(s.Text(), QLatin1String(c.script)) << c.name;
        EXPECT_TRUE(s.refusal.isEmpty()) << c.name;
    }
}

TEST(AlterIndexBuilder, DictionaryNamesAreQuotedTypedOnesGoInAsTyped)
{
    IndexForm f = Loaded(QStringLiteral("App"), QStringLiteral("ix 1"));
    f.ClickNoLogging(true);
    EXPECT_EQ(AlterIndexBuilder::Build(f, "SCOTT", false).Text(), "ALTER INDEX  \"App\".\"ix 1\" NOLOGGING ;\r\n");
    f.txtTBName.text = "  IX2 ";
    EXPECT_EQ(AlterIndexBuilder::Build(f, "SCOTT", false).Text(),
              "ALTER INDEX \"App\".\"ix 1\" RENAME TO IX2;\r\nALTER INDEX  \"App\".IX2 NOLOGGING ;\r\n");
}

TEST(AlterIndexBuilder, AnEmptyNameOrAFormNeverLoadedIsRefused)
{
    IndexForm f = Loaded();
    f.txtTBName.text.clear();
    f.ClickNoLogging(true);
    AlterIndexBuilder::Script s = AlterIndexBuilder::Build(f, "APP", false);
    EXPECT_EQ(s.refusal, "Table name cannot be null !");
    EXPECT_TRUE(s.statements.isEmpty());
    // a host with its own buttons gets nothing, and no message
    s = AlterIndexBuilder::Build(f, "APP", true);
    EXPECT_TRUE(s.refusal.isEmpty());
    EXPECT_TRUE(s.statements.isEmpty());
    IndexForm unloaded;
    unloaded.txtTBName.text = unloaded.txtTBName.tag = "IX1";
    unloaded.attributes.txtPCTFREE.text = "20";
    s = AlterIndexBuilder::Build(unloaded, "APP", false);
    EXPECT_TRUE(s.statements.isEmpty());
    EXPECT_TRUE(s.refusal.contains("Unlimited")) << s.refusal.toStdString();
}

TEST(AlterIndexBuilder, WhatRanIsLeftOutOfTheNextScript)
{
    IndexForm f = Loaded();
    f.txtTBName.text = "IX2";
    f.attributes.txtPCTFREE.text = "20";
    f.ClickNoLogging(true);
    const AlterIndexBuilder::Script first = AlterIndexBuilder::Build(f, "APP", false);
    ASSERT_EQ(first.statements.size(), 3);
    // the rename ran, the rebuild failed
    f.Applied(first.statements[0].part);
    EXPECT_EQ(AlterIndexBuilder::Build(f, "APP", false).Text(),
              "ALTER INDEX  APP.IX2  REBUILD  PCTFREE 20 ;\r\nALTER INDEX  APP.IX2 NOLOGGING ;\r\n");
    f.Applied(IndexForm::Part::Attributes);
    f.Applied(IndexForm::Part::Logging);
    EXPECT_EQ(AlterIndexBuilder::Build(f, "APP", false).Text(), "");
}

TEST(AlterScriptRunner, RunsInOrderAndStopsAtTheFirstFailure)
{
    const struct Case {
        const char* name;
        QStringList statements;
        int failing; // the statement the server refuses, -1 for none
        QStringList sent;
        const char* log;
    } cases[] = {
        {"two that run", {"A", "B"}, -1, {"A", "B"},
         "\r\nSQL>A\r\nCommand executed successfully\r\n\r\nSQL>B\r\nCommand executed successfully\r\n"},
        {"the second of three fails", {"A", "B", "C"}, 1, {"A", "B"},
         "\r\nSQL>A\r\nCommand executed successfully\r\n\r\nSQL>B\r\nORA-00959: tablespace 'X' does not exist\r\n"},
        {"blanks dropped, a blank piece skipped", {"  A  ", "   ", "\r\n", "B"}, -1, {"A", "B"},
         "\r\nSQL>A\r\nCommand executed successfully\r\n\r\nSQL>B\r\nCommand executed successfully\r\n"},
        // a block gets the ";" that ends it; the log shows it as written
        {"a block", {"begin x; End"}, -1, {"begin x; End;"}, "\r\nSQL>begin x; End\r\nCommand executed successfully\r\n"},
        {"blocks that keep their text", {"DECLARE a NUMBER; BEGIN NULL; END", "\r\nBEGIN NULL; END", "BEGIN NULL; END lbl"}, -1,
         {"DECLARE a NUMBER; BEGIN NULL; END", "\r\nBEGIN NULL; END", "BEGIN NULL; END lbl"}, nullptr},
    };
    for (const Case& c : cases) {
        QStringList sent;
        int calls = 0;
        QStringList shown;
        const AlterScriptRunner::Result r = AlterScriptRunner::Run(
            c.statements,
            [&](const QString& s) {
                sent << s;
                return calls++ == c.failing ? QStringLiteral("ORA-00959: tablespace 'X' does not exist") : QString();
            },
            [&](const QString& log) { shown << log; });
        EXPECT_EQ(sent, c.sent) << c.name;
        if (c.log) {
            EXPECT_EQ(r.log, QLatin1String(c.log)) << c.name;
            EXPECT_EQ(shown.value(shown.size() - 1), r.log) << c.name;
        }
        EXPECT_EQ(r.Complete(), c.failing < 0) << c.name;
        EXPECT_EQ(r.failedAt, c.failing) << c.name;
    }
}
