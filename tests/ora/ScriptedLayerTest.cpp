// The layer's own behaviour, checked against the scripted driver: binding, parameters,
// values, fetching, transactions and error reporting.
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/OraSqlStmt.h"
#include "ora/core/OraTypes.h"
#include "support/ora/ScriptedDriver.h"

#include <gtest/gtest.h>

namespace {
class ScriptedLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        driver = ScriptedDriver::Create();
        guard = driver->Install();
        session = OraSession::Create();
        db = session->OpenDatabase(QStringLiteral("(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)))"), QStringLiteral("scott/ti/g@r"));
        driver->ClearCalls();
    }
    std::shared_ptr<ScriptedDriver> driver;
    std::unique_ptr<ScriptedDriver::Guard> guard;
    OraSessionPtr session;
    OraDatabasePtr db;
};

QVector<QVector<OraValue>> Numbers(int n)
{
    QVector<QVector<OraValue>> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({OraValue(qint64(i))});
    return rows;
}
} // namespace

TEST_F(ScriptedLayer, CredentialsSplitAtTheFirstSlashOnly)
{
    auto d = ScriptedDriver::Create();
    auto g = d->Install();
    auto s = OraSession::Create();
    auto database = s->OpenDatabase(QStringLiteral("host:1521/svc"), QStringLiteral("scott/ti/g@r"));
    ASSERT_EQ(d->Calls().size(), 1);
    EXPECT_EQ(d->Calls()[0].user, QStringLiteral("scott"));
    EXPECT_EQ(database->Connect(), QStringLiteral("SCOTT"));
}

TEST_F(ScriptedLayer, ParametersPersistAndBindOnlyWhereTheTextNamesThem)
{
    db->Parameters().Add(QStringLiteral("owner"), OraValue(QStringLiteral("DEMO")), OraParamDir::Input);
    db->Parameters().Add(QStringLiteral("name"), OraValue(QStringLiteral("EMP")), OraParamDir::Input);
    db->ExecuteSQL(QStringLiteral("delete from t where owner = :OWNER"));
    db->ExecuteSQL(QStringLiteral("select 1 from t where owner = :owner and name = :name and x = 'a:name'"));
    const auto calls = driver->Calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].binds.size(), 1);
    EXPECT_EQ(calls[0].Bound(QStringLiteral("owner")), OraValue(QStringLiteral("DEMO")));
    EXPECT_EQ(calls[1].binds.size(), 2);
    EXPECT_EQ(calls[1].Bound(QStringLiteral("name")), OraValue(QStringLiteral("EMP")));
    EXPECT_EQ(db->Parameters().Count(), 2);
}

TEST_F(ScriptedLayer, ParameterCollectionRules)
{
    OraParameters& p = db->Parameters();
    p.Remove(QStringLiteral("missing")); // no error
    p.Add(QStringLiteral("a"), OraValue(1), OraParamDir::Input, OraType::Number);
    EXPECT_THROW(p.Add(QStringLiteral("A"), OraValue(2), OraParamDir::Input), OraError);
    EXPECT_EQ(p[QStringLiteral("A")].Type(), OraType::Number);
    EXPECT_EQ(p[0].Name(), QStringLiteral("a"));
    EXPECT_THROW(p[1], OraError);
    EXPECT_THROW(p[QStringLiteral("b")], OraError);
    p.Remove(QStringLiteral("A"));
    EXPECT_EQ(p.Count(), 0);
}

TEST_F(ScriptedLayer, OutputValuesComeBackIntoTheParameters)
{
    const QString block = QStringLiteral("BEGIN DBMS_OUTPUT.GET_LINES(:buffer, :status);  END; ");
    auto& reply = driver->OnExecute(block);
    reply.outputs.insert(QStringLiteral("STATUS"), OraValue(qint64(2)));
    reply.outputArrays.insert(QStringLiteral("BUFFER"), {OraValue(QStringLiteral("one")), OraValue(QStringLiteral(""))});
    db->Parameters().Add(QStringLiteral("status"), OraValue(10), OraParamDir::InputOutput, OraType::Number);
    db->Parameters().AddTable(QStringLiteral("buffer"), OraParamDir::Output, OraType::Varchar2, 10, 255);
    db->Parameters().Add(QStringLiteral("in_only"), OraValue(5), OraParamDir::Input);
    db->ExecuteSQL(block);
    EXPECT_EQ(db->Parameters()[QStringLiteral("status")].Value().ToInt64(), 2);
    ASSERT_EQ(db->Parameters()[QStringLiteral("buffer")].ElementCount(), 2);
    EXPECT_EQ(db->Parameters()[QStringLiteral("buffer")].ElementValue(0).ToString(), QStringLiteral("one"));
    EXPECT_EQ(driver->Calls()[0].Bound(QStringLiteral("status")).ToInt64(), 10);
    EXPECT_FALSE(driver->Calls()[0].HasBind(QStringLiteral("in_only")));
}

TEST_F(ScriptedLayer, NullIsNotTheEmptyText)
{
    driver->OnQuery(QStringLiteral("q"), QStringList{QStringLiteral("A"), QStringLiteral("B")},
                    {{OraValue(), OraValue(QStringLiteral(""))}});
    auto dyn = db->CreateDynaset(QStringLiteral("q"));
    EXPECT_TRUE(dyn->Fields()[0].Value().IsNull());
    EXPECT_FALSE(dyn->Fields()[1].Value().IsNull());
    EXPECT_EQ(dyn->Fields()[1].Value().ToString(), QString());
    EXPECT_NE(OraValue(), OraValue(QStringLiteral("")));
    EXPECT_FALSE(OraValue().ToVariant().isValid());
}

TEST_F(ScriptedLayer, TrailingBlanksOfCharacterValuesAreKeptOnlyWithOption2)
{
    OraColumnInfo c;
    c.name = QStringLiteral("JOB");
    c.typeCode = OraType::Char;
    driver->OnQuery(QStringLiteral("q"), QVector<OraColumnInfo>{c}, {{OraValue(QStringLiteral("CLERK     "))}});
    EXPECT_EQ(db->CreateDynaset(QStringLiteral("q"), 0)->Fields()[0].Value().ToString(), QStringLiteral("CLERK"));
    EXPECT_EQ(db->CreateDynaset(QStringLiteral("q"), 2)->Fields()[0].Value().ToString(), QStringLiteral("CLERK     "));
}

TEST_F(ScriptedLayer, RowsAreFetchedInBatchesAsTheCallerMoves)
{
    driver->OnQuery(QStringLiteral("big"), QStringList{QStringLiteral("N")}, Numbers(1000));
    auto dyn = db->CreateDynaset(QStringLiteral("big"));
    EXPECT_EQ(dyn->FetchedCount(), OraDynaset::kFetchBatch);
    EXPECT_EQ(dyn->RowPosition(), 1);
    dyn->MoveTo(600);
    EXPECT_EQ(dyn->RowPosition(), 600);
    EXPECT_EQ(dyn->Fields()[0].Value().ToInt64(), 600);
    EXPECT_LT(dyn->FetchedCount(), 1000);
    EXPECT_EQ(dyn->RecordCount(), 1000);
    dyn->MoveLast();
    EXPECT_EQ(dyn->Fields()[QStringLiteral("n")].Value().ToInt64(), 1000);
    dyn->MoveNext();
    EXPECT_TRUE(dyn->IsEOF());
    EXPECT_THROW(dyn->Fields()[0].Value(), OraError);
    dyn->MoveTo(2000);
    EXPECT_TRUE(dyn->IsEOF());
    dyn->MoveFirst();
    dyn->MovePrevious();
    EXPECT_TRUE(dyn->IsBOF());
    EXPECT_EQ(dyn->RowPosition(), 0);
}

TEST_F(ScriptedLayer, WithoutCacheOnlyTheCurrentBatchIsKept)
{
    driver->OnQuery(QStringLiteral("big"), QStringList{QStringLiteral("N")}, Numbers(1000));
    auto dyn = db->CreateDynaset(QStringLiteral("big"), OraDyn::NoCache | OraDyn::ReadOnly);
    qint64 sum = 0, count = 0;
    for (; !dyn->IsEOF(); dyn->MoveNext()) {
        sum += dyn->Fields()[0].Value().ToInt64();
        ++count;
    }
    EXPECT_EQ(count, 1000);
    EXPECT_EQ(sum, 500500);
    EXPECT_THROW(dyn->MoveFirst(), OraError);
}

TEST_F(ScriptedLayer, EmptyResultStandsAtBothEnds)
{
    driver->OnQuery(QStringLiteral("none"), QStringList{QStringLiteral("N")}, {});
    auto dyn = db->CreateDynaset(QStringLiteral("none"));
    EXPECT_TRUE(dyn->IsEOF());
    EXPECT_TRUE(dyn->IsBOF());
    EXPECT_EQ(dyn->RecordCount(), 0);
    EXPECT_EQ(dyn->Fields().Count(), 1);
}

TEST_F(ScriptedLayer, ServerErrorsRaiseAndStayUntilReset)
{
    driver->OnError(QStringLiteral("select * from nope"), 942, QStringLiteral("table or view does not exist"), 14);
    try {
        db->CreateDynaset(QStringLiteral("select * from nope"));
        FAIL() << "no error raised";
    } catch (const OraError& e) {
        EXPECT_EQ(e.Description(), QStringLiteral("ORA-00942: table or view does not exist"));
        EXPECT_EQ(e.ServerCode(), 942);
    }
    EXPECT_EQ(db->LastServerErrText(), QStringLiteral("ORA-00942: table or view does not exist"));
    EXPECT_EQ(db->LastServerErr(), 942);
    EXPECT_EQ(db->LastServerErrPos(), 14);
    db->ExecuteSQL(QStringLiteral("select 1 from dual"));
    EXPECT_TRUE(db->LastServerErrText().isEmpty());
    driver->OnError(QStringLiteral("x"), 1, QStringLiteral("unique constraint (A.B) violated"));
    EXPECT_THROW(db->ExecuteSQL(QStringLiteral("x")), OraError);
    db->LastServerErrReset();
    EXPECT_TRUE(db->LastServerErrText().isEmpty());
    EXPECT_EQ(db->LastServerErrPos(), 0);
}

TEST_F(ScriptedLayer, ProgramErrorUsesTheProductConvention)
{
    const OraError e = OraError::Program(QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    EXPECT_EQ(e.Number(), 0x80040201LL);
    EXPECT_EQ(e.Source(), QStringLiteral("Trelvic"));
    EXPECT_EQ(e.ServerCode(), 1017);
    EXPECT_EQ(OraError::ServerText(28001, QStringLiteral("the password has expired")),
              QStringLiteral("ORA-28001: the password has expired"));
}

TEST_F(ScriptedLayer, TransactionsFollowTheSessionAndReleaseRollsBack)
{
    session->BeginTrans();
    db->ExecuteSQL(QStringLiteral("update t set a = 1"));
    session->CommitTrans();
    session->BeginTrans();
    session->ResetTrans();
    session->BeginTrans();
    db.reset(); // released with work pending
    EXPECT_EQ(driver->CallKinds(),
              (QStringList{QStringLiteral("begin"), QStringLiteral("execute"), QStringLiteral("commit"), QStringLiteral("begin"),
                           QStringLiteral("rollback"), QStringLiteral("begin"), QStringLiteral("rollback")}));
}

TEST_F(ScriptedLayer, LogonFailureKeepsTheServerTextOnTheSession)
{
    driver->RejectLogon(QStringLiteral("old"), 28001, QStringLiteral("the password has expired"));
    auto s = OraSession::Create();
    EXPECT_THROW(s->OpenDatabase(QStringLiteral("(DESCRIPTION=)"), QStringLiteral("old/pw")), OraError);
    EXPECT_EQ(s->LastServerErr(), 28001);
    EXPECT_EQ(s->LastServerErrText(), QStringLiteral("ORA-28001: the password has expired"));
    s->LastServerErrReset();
    EXPECT_TRUE(s->LastServerErrText().isEmpty());
}

TEST_F(ScriptedLayer, BlockingSqlStatementRaisesOnlyWithOption2)
{
    driver->OnError(QStringLiteral("bad"), 6550, QStringLiteral("line 1, column 7"));
    EXPECT_THROW(db->CreateSql(QStringLiteral("bad"), OraSqlOpt::FailOnError), OraError);
    db->LastServerErrReset();
    EXPECT_NO_THROW(db->CreateSql(QStringLiteral("bad"), 0));
    EXPECT_EQ(db->LastServerErrText(), QStringLiteral("ORA-06550: line 1, column 7"));
}

TEST_F(ScriptedLayer, UserAndPasswordCanTravelApart)
{
    auto d = ScriptedDriver::Create();
    auto g = d->Install();
    OraSession::Create()->OpenDatabase(QStringLiteral("(DESCRIPTION=)"), QStringLiteral("a/b"), QStringLiteral("p/w @x"));
    ASSERT_EQ(d->Calls().size(), 1);
    EXPECT_EQ(d->Calls()[0].user, QStringLiteral("a/b"));
}
