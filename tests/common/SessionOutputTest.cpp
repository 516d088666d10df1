/*
 * Exercises the session and server-output routines against a scripted driver instead of a
 * database. A test first scripts answers for the statement texts it expects, then calls a routine,
 * and last reads back the statements, binds and logons the driver recorded. OnExecute sets the
 * first answer for a statement and Then adds the next one, so the order of these calls is the
 * order of the server's replies. For DBMS_OUTPUT the answers are actions that write into the
 * caller's binds, as the server would. Dialogs are recorded as well, so a test can tell a reported
 * failure from a silent one.
 */
#include "common/ServerOutput.h"
#include "common/SessionRoutines.h"
#include "ora/OraDatabase.h"
#include "ora/core/OraTypes.h"
#include "support/RecordingDialogs.h"
#include "support/ora/ScriptedFixture.h"

#include <gtest/gtest.h>

namespace {

// Returns a pointer into the vector, so a caller can change the bind in place; it stays valid only
// while the vector is not resized or destroyed. Null means that no bind has the name.
OraBind* Find(QVector<OraBind>& binds, const QString& name)
{
    for (OraBind& b : binds)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

using Action = std::function<void(QVector<OraBind>&)>;

// The same text is used to script the answer and to count the executed statements, so the two
// blanks before END and the one at the end are part of the match.
const QString kGetLines = "BEGIN DBMS_OUTPUT.GET_LINES(:buffer, :status);  END; ";
const QString kGetLine = "BEGIN DBMS_OUTPUT.GET_LINE(:buffer, :status);  END; ";

// One GET_LINES answer with these lines.
Action Lines(const QStringList& lines)
{
    // The lines are captured by value because the action runs later, when the caller's list may be
    // gone.
    return [lines](QVector<OraBind>& binds) {
                OraBind* status = Find(binds, "status");
                OraBind* buffer = Find(binds, "buffer");
                // A failed ASSERT leaves only this action, not the test around it, but it does
                // keep the null pointers from being used below.
                ASSERT_TRUE(status && buffer);
                EXPECT_EQ(status->value.ToInt64(), 10); // asks for ten lines
                // The status bind goes both ways: it arrives with the number of lines wanted and
                // leaves with the number delivered.
                EXPECT_EQ(status->direction, 3);
                EXPECT_EQ(buffer->direction, 2);
                EXPECT_EQ(buffer->serverType, 1);
                EXPECT_EQ(buffer->arraySize, 10);
                EXPECT_GE(buffer->elementSize, 32767); // the longest line the server allows
                // Whatever the caller put in the array is dropped, so Lines({}) really hands back
                // no elements and a status of 0.
                buffer->elements.clear();
                for (const QString& l : lines)
                    buffer->elements.append(OraValue(l));
                status->value = OraValue(int(lines.size()));
            };
}

// One GET_LINE answer. An empty text becomes a default OraValue rather than an empty string, since
// Oracle does not tell an empty string from NULL.
Action Line(const QString& text, int status)
{
    return [text, status](QVector<OraBind>& binds) {
                Find(binds, "buffer")->value = text.isEmpty() ? OraValue() : OraValue(text);
                Find(binds, "status")->value = OraValue(status);
            };
}

// GoogleTest builds a new fixture for each test, so the recorded dialogs start out empty every
// time. The driver and db come from the base class.
class Sessions : public ScriptedFixture {
protected:
    RecordingDialogs dialogs;
};

} // namespace

// An id of -1 is what GetMySessionID leaves after a failure. Either id missing is enough to
// refuse, and each refusal shows its own message. The logons are compared with a count taken
// beforehand, so any the fixture made itself do not matter.
TEST_F(Sessions, KillSessionWithoutTheIdsOpensNoConnection)
{
    const int logons = driver->CallKinds().count("logon");
    EXPECT_FALSE(KillSession("scott", "tiger", "SCRIPT", -1, -1));
    EXPECT_FALSE(KillSession("scott", "tiger", "SCRIPT", 5, -1));
    EXPECT_EQ(driver->CallKinds().count("logon"), logons);
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.Last().text, "You don't have permission to select on v$session and v$mystat, please contact your "
                                   "database administrator.");
}

// The password holds a slash, an at sign and a blank, which would be cut apart if name and
// password were joined into one connect string and split again.
TEST_F(Sessions, KillSessionLogsOnWithNameAndPasswordApart)
{
    EXPECT_EQ(KillSessionSql(123, 4567), "ALTER SYSTEM KILL SESSION  '123,4567'");
    driver->OnExecute(KillSessionSql(123, 4567));
    EXPECT_TRUE(KillSession("scott", "p/w@x y", "SCRIPT", 123, 4567));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    ScriptedDriver::Call logon;
    // No break here: the last logon is the one KillSession made, and earlier ones are passed over.
    for (const ScriptedDriver::Call& c : driver->Calls())
        if (c.kind == "logon")
            logon = c;
    EXPECT_EQ(logon.user, "scott");
    EXPECT_EQ(logon.password, "p/w@x y");
    EXPECT_EQ(driver->Statements().last(), "ALTER SYSTEM KILL SESSION  '123,4567'");

    // The code 30 must come out padded to five digits, as ORA-00030.
    driver->OnError(KillSessionSql(1, 2), 30, "User session ID does not exist.");
    EXPECT_FALSE(KillSession("scott", "tiger", "SCRIPT", 1, 2));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "ORA-00030: User session ID does not exist.");
}

TEST_F(Sessions, MySessionId)
{
    driver->OnQuery("select sid from v$mystat where rownum <=1", {ScriptedDriver::Column("SID", OraType::Number)}, {{OraValue(42)}});
    // The sid from the first query is part of this statement's text, so the answer is found only
    // if 42 was read and passed on.
    driver->OnQuery("select serial# from v$session where sid=42", {ScriptedDriver::Column("SERIAL#", OraType::Number)}, {{OraValue(7)}});
    int sid = 0, serial = 0;
    GetMySessionID(db, sid, serial);
    EXPECT_EQ(sid, 42);
    EXPECT_EQ(serial, 7);

    // Now the first query still answers 42 but the second fails. Both ids must fall back to -1, so
    // a caller never gets a sid paired with a stale serial number.
    driver->Forget("select serial# from v$session where sid=42");
    GetMySessionID(db, sid, serial);
    EXPECT_EQ(sid, -1);
    EXPECT_EQ(serial, -1);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(Sessions, ModuleInfo)
{
    const QString sql = "BEGIN DBMS_APPLICATION_INFO.SET_MODULE (:module, :action);  END; ";
    driver->OnExecute(sql);
    SetModuleInfo(db, "Trelvic", "SqlWin");
    ASSERT_EQ(driver->Statements().last(), sql);
    QVector<OraBind> binds = driver->LastStatement().binds;
    ASSERT_TRUE(Find(binds, "module") && Find(binds, "action"));
    EXPECT_EQ(Find(binds, "module")->value.ToString(), "Trelvic");
    EXPECT_EQ(Find(binds, "action")->value.ToString(), "SqlWin");
    EXPECT_EQ(Find(binds, "action")->serverType, OraType::Varchar2);

    SetModuleInfo(db, "Trelvic", "again"); // parameters of the same name are replaced
    EXPECT_EQ(driver->LastStatement().Bound("action").ToString(), "again");
    driver->Forget(sql);
    SetModuleInfo(db, "Trelvic", "x"); // silent failure
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// A full answer of ten lines may have more behind it, so the routine has to ask again; the second
// answer delivers none and ends the loop, which makes two statements. The empty fifth line must
// survive as a blank line, and the text has one line break in front and one after each line.
TEST_F(Sessions, ServerOutputAsksAgainAfterTenLines)
{
    QStringList ten;
    for (int i = 1; i <= 10; ++i)
        ten << (i == 5 ? QString() : QString("line %1").arg(i));
    ten[9] = QString(300, 'x'); // longer than 255 characters
    driver->OnExecute(kGetLines).action = Lines(ten);
    driver->Then(kGetLines).action = Lines({});
    QString out;
    FetchServerOutput(db, out);
    EXPECT_EQ(driver->Statements().count(kGetLines), 2);
    EXPECT_EQ(out, "\r\n" + ten.join("\r\n") + "\r\n");
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // The variable still holds the ten lines, so this also shows that old text is replaced, even
    // when the server has nothing to give.
    driver->OnExecute(kGetLines).action = Lines({});
    FetchServerOutput(db, out);
    EXPECT_EQ(out, "\r\n");
}

// The first ten lines are kept although the second call fails, and the error is shown once. The
// starting value "untouched" must be gone.
TEST_F(Sessions, ServerOutputKeepsWhatWasReadBeforeAFailure)
{
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten << QString::number(i);
    driver->OnExecute(kGetLines).action = Lines(ten);
    driver->Then(kGetLines).error = OraError::Server(6502, "PL/SQL: numeric or value error");
    QString out = "untouched";
    FetchServerOutput(db, out);
    EXPECT_EQ(out, "\r\n" + ten.join("\r\n") + "\r\n");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.Last().text, "ORA-06502: PL/SQL: numeric or value error");
}

// Status 0 means that a piece was delivered and 1 that nothing is left. The pieces are joined
// without a break: "SELECT ", an empty one and "1 FROM\ndual" give one text, with a single line
// break added at the end and the inner one left as it is.
TEST_F(Sessions, ServerOutputByLineJoinsPieces)
{
    driver->OnExecute(kGetLine).action = Line("SELECT ", 0);
    driver->Then(kGetLine).action = Line("", 0);
    driver->Then(kGetLine).action = Line("1 FROM\ndual", 0);
    driver->Then(kGetLine).action = Line("", 1);
    QString out;
    FetchServerOutputByLine(db, out);
    EXPECT_EQ(out, "SELECT 1 FROM\ndual\r\n");

    driver->OnExecute(kGetLine).action = Line("", 1);
    FetchServerOutputByLine(db, out);
    EXPECT_EQ(out, "\r\n");
}

TEST_F(Sessions, EnableServerOutputTakesOnlyANumber)
{
    const QString sql = "BEGIN DBMS_OUTPUT.ENABLE( buffer_size=>10000000 );  END; ";
    driver->OnExecute(sql);
    EXPECT_TRUE(EnableServerOutput(db, "10000000"));
    EXPECT_EQ(driver->Statements().last(), sql);

    const int before = driver->Statements().size();
    // The size becomes part of the statement text instead of a bind, so whatever is not plain
    // digits is turned down before a statement is sent. Even "1e6" fails, though it is a number.
    for (const char* bad : {"", "1e6", "-1", "100 ); EXECUTE IMMEDIATE 'drop table t'; --", "NULL"})
        EXPECT_FALSE(EnableServerOutput(db, bad)) << bad;
    EXPECT_EQ(driver->Statements().size(), before);

    EXPECT_FALSE(EnableServerOutput(db, "2000")); // not scripted: the server refuses
    EXPECT_TRUE(dialogs.shown.isEmpty());

    driver->OnExecute("BEGIN DBMS_OUTPUT.DISABLE();  END; ");
    DisableServerOutput(db);
    EXPECT_EQ(driver->Statements().last(), "BEGIN DBMS_OUTPUT.DISABLE();  END; ");
}

TEST_F(Sessions, CanSelectAnyTable)
{
    const QString sql = CanSelectAnyTableSql();
    // Only the beginning and the end of the text are pinned down; the conditions between them can
    // change without touching this test.
    EXPECT_TRUE(sql.startsWith("select count(*) from dual where exists (select 1 from dba_role_privs r, dba_sys_privs p  "
                               " where   r.grantee = :owner  and"));
    EXPECT_TRUE(sql.endsWith("or  exists (select 1 from dba_role_privs where grantee=:owner  and "
                             "granted_role='SELECT_CATALOG_ROLE') "));
    driver->OnQuery(sql, {ScriptedDriver::Column("COUNT(*)", OraType::Number)}, {{OraValue(1)}});
    EXPECT_TRUE(CanSelectAnyTable(db, "SCOTT"));
    EXPECT_EQ(driver->LastStatement().Bound("owner").ToString(), "SCOTT");

    // A count of 0, a server error and a null database all mean no, and none of them shows a
    // dialog.
    driver->OnQuery(sql, {ScriptedDriver::Column("COUNT(*)", OraType::Number)}, {{OraValue(0)}});
    EXPECT_FALSE(CanSelectAnyTable(db, "SCOTT"));
    driver->OnError(sql, 942, "table or view does not exist");
    EXPECT_FALSE(CanSelectAnyTable(db, "SCOTT")); // ORA-00942 on the DBA views
    EXPECT_FALSE(CanSelectAnyTable(nullptr, "SCOTT"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}
