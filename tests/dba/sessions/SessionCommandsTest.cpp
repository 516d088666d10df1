// The texts of the session commands and the filter: the questions and statements of kill
// and SQL trace, the two copies, and the filter text the dialog and the list exchange.
#include "dba/sessions/SessionCommands.h"
#include "dba/sessions/SessionFilterText.h"
#include "dba/sessions/frmSessionFilter.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

TEST(SessionCommands, KillAndTraceNameTheSessionAsSidCommaSerial)
{
    EXPECT_EQ(SessionCommands::KillQuestion(17, 42), "Kill Session 17,42 ?");
    EXPECT_EQ(SessionCommands::KillStatement(17, 42), "ALTER SYSTEM KILL SESSION  '17,42'");
    EXPECT_EQ(SessionCommands::TraceQuestion(true, 17, 42), "Enable SQL Trace on Session 17,42 ?");
    EXPECT_EQ(SessionCommands::TraceQuestion(false, 17, 42), "Disable SQL Trace on Session 17,42 ?");
    EXPECT_EQ(SessionCommands::TraceStatement(true, 17, 42), "BEGIN DBMS_SYSTEM.SET_SQL_TRACE_IN_SESSION(17,42, TRUE); END;");
    EXPECT_EQ(SessionCommands::TraceStatement(false, 2147483647, 65535),
              "BEGIN DBMS_SYSTEM.SET_SQL_TRACE_IN_SESSION(2147483647,65535, FALSE); END;");
}

TEST(SessionCommands, CopiesAreCaptionValueLinesAndTabbedRows)
{
    EXPECT_EQ(SessionCommands::CopySession({"SID", "SERIAL#", "MACHINE"}, {"17", "42", ""}),
              "SID: 17\r\nSERIAL#: 42\r\nMACHINE: \r\n");
    EXPECT_EQ(SessionCommands::CopyAll({{"SID", "SERIAL#"}, {"17", "42"}}), "SID\tSERIAL#\t\r\n17\t42\t\r\n");
    EXPECT_EQ(SessionCommands::CopyAll({{"SID", "SERIAL#"}}), "SID\tSERIAL#\t\r\n");
}

TEST(SessionFilter, TheDialogGivesBackTheTextItWasGiven)
{
    frmSessionFilter& dialog = frmSessionFilter::Instance();
    const QString text = "s.USERNAME\t Like \tSCOTT%\r\ns.STATUS\t = \tACTIVE\r\n";
    dialog.SetFilter(text);
    EXPECT_EQ(dialog.Operator(1)->currentText(), " Like ");
    EXPECT_EQ(dialog.Value(6)->text(), "ACTIVE");
    EXPECT_EQ(dialog.GetFilter(), text);
    EXPECT_EQ(dialog.gStrFilter, text);
    // Other texts: lines naming no row go, the last line of a column wins, rows come in
    // their order, a line without an operator or value is passed over, blanks are a value, an
    // operator the box does not list is not taken.
    dialog.SetFilter("s.STATUS\t = \tKILLED\r\nnope\t = \tx\r\ns.SID\t <> \t17\textra\r\ns.STATUS\t <> \tACTIVE\r\n"
                     "s.MODULE\t\tx\r\ns.ACTION\t = \t\r\ns.MACHINE\t = \t  \r\ns.PROGRAM\t>\tx\r\n");
    EXPECT_EQ(dialog.GetFilter(), "s.SID\t <> \t17\r\ns.MACHINE\t = \t  \r\ns.STATUS\t <> \tACTIVE\r\n");
    dialog.SetFilter(QString());
    EXPECT_EQ(dialog.GetFilter(), QString());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(dialog.Operator(i)->currentText(), " = ");
    // Reset keeps the dialog's answer as it was.
    dialog.rtn = true;
    dialog.SetFilter(text);
    dialog.Reset();
    EXPECT_TRUE(dialog.rtn);
    EXPECT_EQ(dialog.GetFilter(), QString());
    // A TAB or line break pasted into a value would split its line: it is taken out.
    dialog.Value(1)->insert("SCOTT\t");
    dialog.Value(1)->setCursorPosition(2);
    dialog.Value(1)->insert("\r\n");
    EXPECT_EQ(dialog.Value(1)->text(), "SCOTT");
    EXPECT_EQ(dialog.GetFilter(), "s.USERNAME\t = \tSCOTT\r\n");
}

TEST(SessionFilter, TheTextCodecRoundTrips)
{
    QVector<SessionFilterText::Condition> rows(7);
    rows[0] = {" = ", "17"};
    rows[3] = {" Not Like ", "sqlplus%"};
    const QString text = SessionFilterText::Build(rows);
    EXPECT_EQ(text, "s.SID\t = \t17\r\ns.PROGRAM\t Not Like \tsqlplus%\r\n");
    const auto back = SessionFilterText::Parse(text);
    EXPECT_EQ(back[3].op, " Not Like ");
    EXPECT_EQ(back[3].value, "sqlplus%");
    EXPECT_EQ(SessionFilterText::Build(back), text);
}
