// The debugger's plain decisions: run states and buttons, the parameters of a generated
// script, the breakpoint list, source assembly and the compile statements.
#include "ora/core/OraError.h"
#include "plsql/DebugBlocks.h"
#include "plsql/DebugBreakpointServer.h"
#include "plsql/DebugBreakpoints.h"
#include "plsql/DebugRunState.h"
#include "plsql/DebugScriptParams.h"
#include "plsql/DebugSource.h"

#include <gtest/gtest.h>

TEST(DebugRunState, ButtonsOfEachState)
{
    struct Case {
        DebugRunState::State state;
        QStringList on;
        QStringList off;
    } cases[] = {
        {DebugRunState::Idle,
         {"run", "close", "close_all", "refresh"},
         {"start", "stop", "step", "step_into", "step_out", "continue", "go_cursor", "bpenable", "bpdisable"}},
        {DebugRunState::TargetWaiting, {"start", "stop"}, {"run"}},
        {DebugRunState::Debugging,
         {"stop", "step", "step_into", "step_out", "continue", "go_cursor", "bpenable", "bpdisable"},
         {"run", "start", "close", "close_all", "refresh"}},
    };
    for (const Case& c : cases) {
        const DebugRunState::Buttons b = DebugRunState::Entered(c.state);
        EXPECT_EQ(b.enabled, c.on) << int(c.state);
        EXPECT_EQ(b.disabled, c.off) << int(c.state);
        for (const QString& k : b.enabled)
            EXPECT_FALSE(b.disabled.contains(k)) << k.toStdString();
    }
    // "bpadd" and "bpdelete" are never switched by a state.
    for (auto s : {DebugRunState::Idle, DebugRunState::TargetWaiting, DebugRunState::Debugging}) {
        const auto b = DebugRunState::Entered(s);
        EXPECT_FALSE(b.enabled.contains("bpdelete") || b.disabled.contains("bpdelete"));
    }
}

TEST(DebugRunState, FileButtons)
{
    struct Case {
        bool running, scriptTab, changed;
        QStringList on;
        QStringList off;
    } cases[] = {
        {false, true, true, {"new", "open", "saveas", "save"}, {}},
        {false, true, false, {"new", "open", "saveas"}, {"save"}},
        {true, true, true, {}, {"save", "new", "open", "saveas"}},
        {false, false, true, {}, {"save", "new", "open", "saveas"}},
    };
    for (const Case& c : cases) {
        const auto b = DebugRunState::FileButtons(c.running, c.scriptTab, c.changed);
        EXPECT_EQ(b.enabled, c.on);
        EXPECT_EQ(b.disabled, c.off);
    }
    EXPECT_EQ(DebugRunState::ButtonOf("StepOut"), "step_out");
    EXPECT_EQ(DebugRunState::ButtonOf("GotoCursor"), "go_cursor");
    EXPECT_EQ(DebugRunState::ButtonOf("Nothing"), "");
}

TEST(DebugScriptParams, ArgumentLinesOfAGeneratedScript)
{
    struct Case {
        QString script;
        QStringList names;
    } cases[] = {
        // heading line skipped, arguments in order, a function's result as RTN
        {"begin\r\n  :RTN := F(P_ID => :P_ID, P_NAME => :P_NAME);\r\n      --\t<<ARG>>\tTYPE\tIN/OUT\r\n"
         "      --\tP_ID\tNUMBER\tIN\r\n      --\tP_NAME\tVARCHAR2\tIN\r\n      --\tRTN\tNUMBER\tOUT\r\nend;",
         {"P_ID", "P_NAME", "RTN"}},
        {"-- no tab here\r\nx := 1; --\tAFTER\tTEXT\r\n--\t\tEMPTY\r\n", {}}, // no tab, "--" after text, empty field
        {"\t --\tLEAD\tX\r\n", {"LEAD"}}, // leading blanks and tabs trimmed
        {"begin null; end;", {}},
        {"--\tONLY", {"ONLY"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DebugScriptParams::Parse(c.script), c.names) << c.script.toStdString();
}

TEST(DebugBlocks, NamespaceCodes)
{
    struct Case {
        const char* type;
        int code;
    } cases[] = {{"FUNCTION", 1},     {"PROCEDURE", 1}, {"PACKAGE BODY", 2}, {"TYPE BODY", 2}, {"TRIGGER", 3},
                 {"<ANONYMOUS>", 0}, {"", 0},          {"PACKAGE", 0},      {"procedure", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(DebugBlocks::NamespaceCode(c.type), c.code) << c.type;
}

TEST(DebugBlocks, CompileStatementsQuoteOwnerAndName)
{
    struct Case {
        const char* type;
        const char* owner;
        const char* name;
        bool debug;
        const char* sql;
        const char* message;
    } cases[] = {
        {"PROCEDURE", "SCOTT", "RAISE_SALARY", true, "ALTER PROCEDURE \"SCOTT\".\"RAISE_SALARY\" COMPILE DEBUG ",
         "Debug Information Added:SCOTT.RAISE_SALARY"},
        {"FUNCTION", "SCOTT", "Mixed Case", false, "ALTER FUNCTION \"SCOTT\".\"Mixed Case\" COMPILE ",
         "Compile Successfully: SCOTT.Mixed Case"},
        {"PACKAGE", "APP", "EMP\"API", true, "ALTER PACKAGE \"APP\".\"EMP\"\"API\" COMPILE DEBUG PACKAGE",
         "Compile Successfully: APP.EMP\"API"},
        {"PACKAGE", "APP", "EMP_API", false, "ALTER PACKAGE \"APP\".\"EMP_API\" COMPILE PACKAGE",
         "Compile Successfully: APP.EMP_API"},
        {"TRIGGER", "APP", "T1", true, "", ""},
    };
    for (const Case& c : cases) {
        QString message;
        EXPECT_EQ(DebugBlocks::CompileStatement(c.type, c.owner, c.name, c.debug, &message), c.sql);
        EXPECT_EQ(message, c.message);
    }
}

TEST(DebugSource, AssemblyOfTheSourceRows)
{
    using Rows = QVector<DebugSource::Row>;
    struct Case {
        const char* what;
        Rows rows;
        QString text;
        QString type;
    } cases[] = {
        {"procedure",
         {{1, "CREATE OR REPLACE ", "PROCEDURE P1 IS\n", "PROCEDURE"}, {2, "", "BEGIN NULL;\n", "PROCEDURE"},
          {3, "", "END;", "PROCEDURE"}, {999999, "", "", "PROCEDURE"}},
         "CREATE OR REPLACE  PROCEDURE P1 IS\r\nBEGIN NULL;\r\nEND;", "PROCEDURE"},
        {"type with body shows the body only",
         {{1, "CREATE OR REPLACE ", "TYPE T AS OBJECT (\n", "TYPE"},
          {1, "CREATE OR REPLACE ", "TYPE BODY T AS\n", "TYPE BODY"}, {2, "", "  A NUMBER);\n", "TYPE"},
          {2, "", "END;\n", "TYPE BODY"}, {999999, "", "", "TYPE"}, {999999, "", "", "TYPE BODY"}},
         "CREATE OR REPLACE  TYPE BODY T AS\r\nEND;\r\n", "TYPE BODY"},
        {"type without body", {{1, "CREATE OR REPLACE ", "TYPE T AS OBJECT (A NUMBER);\n", "TYPE"}},
         "CREATE OR REPLACE  TYPE T AS OBJECT (A NUMBER);\r\n", "TYPE"},
        {"wrapped", {{1, "CREATE OR REPLACE ", "PACKAGE BODY PK wrapped \n", "PACKAGE BODY"}, {2, "", "a000000\n", "PACKAGE BODY"}},
         "-- Souce code is warpped --", "PACKAGE BODY"},
        {"no rows", {}, "", ""},
    };
    for (const Case& c : cases) {
        const DebugSource::Result r = DebugSource::Assemble(c.rows);
        EXPECT_EQ(r.text, c.text) << c.what;
        EXPECT_EQ(r.unitType, c.type) << c.what;
    }
}

namespace {
// Records the calls; the call numbered failAt (from 1) raises.
class FakeServer : public DebugBreakpointServer {
public:
    QStringList calls;
    int failAt = 0;
    int next = 0;
    QString refuseLine; // lines DBMS_DEBUG cannot stop at

    int SetBreakpoint(const QString& owner, const QString& name, const QString& unitType, const QString& line,
                      QString* message) override
    {
        Call("set " + owner + "." + name + " " + QString::number(DebugBlocks::NamespaceCode(unitType)) + " " + line);
        if (line == refuseLine) {
            *message = " Error: Error Illegal Line";
            return 0;
        }
        message->clear();
        return ++next;
    }
    void DeleteBreakpoint(const QString& bp) override { Call("delete " + bp); }
    void DisableBreakpoint(const QString& bp) override { Call("disable " + bp); }
    void EnableBreakpoint(const QString& bp) override { Call("enable " + bp); }

private:
    void Call(const QString& c)
    {
        calls << c;
        if (calls.size() == failAt)
            throw OraError::Server(6550, "line 1, column 7: PLS-00201");
    }
};

// Rows at lines 5 and 9 of APP.PK's body, set as breakpoints 1 and 2; the server's record starts after them.
void MarkLinesFiveAndNine(DebugBreakpoints& bps, FakeServer& server, QStringList& msgs)
{
    bps.Toggle("PK", "APP", "5", "PACKAGE BODY", 1, true, &msgs);
    bps.Toggle("PK", "APP", "9", "PACKAGE BODY", 1, true, &msgs);
    server.calls.clear();
}
} // namespace

TEST(DebugBreakpoints, ToggleOnlyInARunAndRowsKnownByOwnerNameLine)
{
    FakeServer server;
    DebugBreakpoints bps(server);
    QStringList msgs;
    EXPECT_EQ(bps.Toggle("P1", "APP", "3", "PROCEDURE", 1, false, &msgs), DebugBreakpoints::Toggled::Nothing);
    EXPECT_TRUE(bps.Rows().isEmpty());
    EXPECT_TRUE(server.calls.isEmpty());

    EXPECT_EQ(bps.Toggle(" PK ", "APP", "7 ", "PACKAGE BODY", 2, true, &msgs), DebugBreakpoints::Toggled::Added);
    EXPECT_EQ(bps.Toggle("", "", "4", "<ANONYMOUS>", 0, true, &msgs), DebugBreakpoints::Toggled::Added);
    EXPECT_EQ(server.calls, (QStringList{"set APP.PK 2 7", "set . 0 4"}));
    ASSERT_EQ(bps.Rows().size(), 2);
    EXPECT_EQ(bps.Rows()[0].name, "PK");
    EXPECT_EQ(bps.Rows()[0].line, "7");
    EXPECT_EQ(bps.Rows()[0].bp, "1");

    // Same owner, name and line: removed from the server and the list.
    EXPECT_EQ(bps.Toggle("PK", "APP", "7", "PACKAGE BODY", 2, true, &msgs), DebugBreakpoints::Toggled::Removed);
    EXPECT_EQ(server.calls.last(), "delete 1");
    ASSERT_EQ(bps.Rows().size(), 1);
    EXPECT_TRUE(msgs.isEmpty());

    // A refused line keeps its row with number 0 and the server's status.
    server.refuseLine = "7";
    bps.Toggle("P1", "APP", "7", "PROCEDURE", 1, true, &msgs);
    bps.Toggle("", "", "7", "<ANONYMOUS>", 0, true, &msgs);
    EXPECT_EQ(bps.Rows()[1].bp, "0");
    EXPECT_EQ(bps.Rows()[1].status, " Error: Error Illegal Line");
    EXPECT_EQ(msgs, (QStringList{"Fail to set breakpoint at:APP.P1 Line: 7",
                                 "Fail to set breakpoint at: <ANONYMOUS>  Line: 7"}));

    // A failing delete keeps the row and says why.
    msgs.clear();
    server.failAt = server.calls.size() + 1;
    EXPECT_EQ(bps.Toggle("", "", "4", "<ANONYMOUS>", 0, true, &msgs), DebugBreakpoints::Toggled::Nothing);
    EXPECT_EQ(bps.Rows().size(), 3);
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_TRUE(msgs[0].startsWith("ORA-06550"));
}

TEST(DebugBreakpoints, EnableAndDisableAllTwice)
{
    FakeServer server;
    DebugBreakpoints bps(server);
    QStringList msgs;
    MarkLinesFiveAndNine(bps, server, msgs);

    bps.EnableAll(true, &msgs); // all on already: nothing is set a second time
    EXPECT_TRUE(server.calls.isEmpty());

    bps.EnableAll(false, &msgs);
    bps.EnableAll(false, &msgs); // already off: nothing deleted twice
    EXPECT_EQ(server.calls, (QStringList{"delete 1", "delete 2"}));
    EXPECT_EQ(bps.Rows()[0].bp, "0");

    bps.EnableAll(true, &msgs);
    bps.EnableAll(true, &msgs);
    EXPECT_EQ(server.calls.mid(2), (QStringList{"set APP.PK 2 5", "set APP.PK 2 9"}));
    EXPECT_EQ(bps.Rows()[0].bp, "3");
    EXPECT_EQ(bps.Rows()[1].bp, "4");

    // Removing a row after that deletes the number it now has.
    bps.Toggle("PK", "APP", "9", "PACKAGE BODY", 1, true, &msgs);
    EXPECT_EQ(server.calls.last(), "delete 4");
    EXPECT_TRUE(msgs.isEmpty());

    // A row the server refuses to set again says so.
    bps.EnableAll(false, &msgs);
    server.refuseLine = "5";
    bps.EnableAll(true, &msgs);
    EXPECT_EQ(msgs, QStringList{"Fail to set breakpoint at:APP.PK Line: 5"});
}

TEST(DebugBreakpoints, GotoCursorEnablesTheOthersOnEveryWayOut)
{
    struct Case {
        const char* what;
        int failAt;         // call that raises (0: none)
        bool onMarkedLine;  // the caret line has a row
        bool refuse;        // the temporary breakpoint is refused
        bool continued;
        QStringList calls;
    } cases[] = {
        {"plain", 0, false, false, true,
         {"disable 1", "disable 2", "set APP.PK 2 20", "delete 3", "enable 1", "enable 2"}},
        {"on a marked line", 0, true, false, true, {"disable 2", "enable 1", "enable 2"}},
        {"temporary refused", 0, false, true, false, {"disable 1", "disable 2", "set APP.PK 2 20", "enable 1", "enable 2"}},
        {"deleting the temporary fails", 4, false, false, true,
         {"disable 1", "disable 2", "set APP.PK 2 20", "delete 3", "enable 1", "enable 2"}},
        {"disabling fails", 2, false, false, false, {"disable 1", "disable 2", "enable 1", "enable 2"}},
    };
    for (const Case& c : cases) {
        FakeServer server;
        DebugBreakpoints bps(server);
        QStringList msgs;
        MarkLinesFiveAndNine(bps, server, msgs);
        server.next = 2;
        server.failAt = c.failAt;
        if (c.refuse)
            server.refuseLine = "20";
        bool continued = false;
        const bool ok = bps.GotoCursor("APP", "PK", "PACKAGE BODY", c.onMarkedLine ? "5" : "20", 1,
                                       [&] { continued = true; }, &msgs);
        EXPECT_EQ(server.calls, c.calls) << c.what;
        EXPECT_EQ(continued, c.continued) << c.what;
        const bool failed = c.failAt != 0 || c.refuse;
        EXPECT_EQ(ok, !failed) << c.what;
        EXPECT_EQ(msgs.isEmpty(), !failed) << c.what;
        if (c.refuse) {
            EXPECT_EQ(msgs.value(0), "Fail to goto the cursor position!");
        }
    }

    // A run that ended during the continue leaves nothing to enable.
    FakeServer server;
    DebugBreakpoints bps(server);
    QStringList msgs;
    bps.Toggle("PK", "APP", "5", "PACKAGE BODY", 1, true, &msgs);
    server.calls.clear();
    bps.GotoCursor("APP", "PK", "PACKAGE BODY", "20", 1, [&] { bps.Clear(); }, &msgs);
    EXPECT_EQ(server.calls, (QStringList{"disable 1", "set APP.PK 2 20", "delete 2"}));
}
