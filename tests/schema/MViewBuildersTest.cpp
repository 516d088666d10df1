// The statements of the materialized view editor and the log panel: CREATE from the fields,
// ALTER from what changed since the load, the NEXT interval read back, the log's WITH line
// and the order moved columns arrive in.
#include "schema/MViewBuilder.h"
#include "schema/MViewLogBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
const QString kStats = "BEGIN DBMS_STATS.GATHER_TABLE_STATS(ownname => :ownname, tabname => :tabname); END;";
// the same as the script shows it
const QString kStatsShown = "BEGIN DBMS_STATS.GATHER_TABLE_STATS(ownname => 'DEMO', tabname => 'EMP_PAY'); END;";

MViewDesign EmpPay()
{
    MViewDesign d;
    d.owner = {"demo", false};
    d.name = {"EMP_PAY", false};
    d.query = "select emp_id, last_name, salary from employees";
    return d;
}

MViewDesign With(MViewDesign d, const std::function<void(MViewDesign&)>& change)
{
    change(d);
    return d;
}

MViewLogDesign Log(const std::function<void(MViewLogDesign&)>& change = nullptr)
{
    MViewLogDesign d;
    d.schema = {"HR", true};
    d.table = {"EMP", true};
    d.primaryKey = true;
    if (change)
        change(d);
    return d;
}

// A view loaded as refreshed every hour from 05-03-2024 08:30:00.
MViewDesign Periodic(const QString& next)
{
    MViewDesign d = EmpPay();
    d.owner = {"DEMO", true};
    d.refreshType = MViewDesign::Fast;
    d.interval = MViewDesign::Automatic;
    d.startDate = "05-03-2024";
    d.hour = "08";
    d.minute = "30";
    d.second = "00";
    const MViewBuilder::NextInterval n = MViewBuilder::ParseNextInterval(next);
    d.every = n.every;
    d.unit = n.unit;
    d.loadedNext = next;
    d.loadedEvery = n.every;
    d.loadedUnit = n.unit;
    return d;
}
} // namespace

TEST(MViewBuilder, CreateLinesFollowTheFields)
{
    const QString head = "CREATE MATERIALIZED VIEW \"DEMO\".\"EMP_PAY\" \r\n";
    const QString tail = "AS \r\nselect emp_id, last_name, salary from employees";
    const QString start = "START WITH TO_DATE('05-03-2024 8:0:0','DD-MM-YYYY HH24:MI:SS') ";
    const auto automatic = [](const char* every, const char* unit) {
        return [every, unit](MViewDesign& d) {
            d.interval = MViewDesign::Automatic;
            d.startDate = "05-03-2024";
            d.hour = "8";
            d.every = every;
            d.unit = unit;
            d.analyze = false;
        };
    };
    const struct {
        const char* what;
        MViewDesign design;
        QString statement; // the CREATE as it is sent
    } cases[] = {
        {"the defaults, with storage and options", With(EmpPay(), [](auto& d) { d.storage = "PCTFREE 5"; d.options = "NOLOGGING"; }),
         head + "PCTFREE 5\r\nNOLOGGING\r\nBUILD IMMEDIATE \r\nREFRESH FORCE \r\nON DEMAND \r\nENABLE QUERY REWRITE \r\n" + tail},
        {"never: no refresh type, method or rollback",
         With(EmpPay(), [](auto& d) { d.interval = MViewDesign::Never, d.rowId = true, d.rollbackMaster = "RBS1"; }),
         head + "BUILD IMMEDIATE \r\nNEVER REFRESH \r\nENABLE QUERY REWRITE \r\n" + tail},
        {"automatically, every few days", With(EmpPay(), automatic(" 2 ", "Days")),
         head + "BUILD IMMEDIATE \r\nREFRESH FORCE \r\n" + start + " NEXT sysdate + 2 \r\nENABLE QUERY REWRITE \r\n" + tail},
        {"hours", With(EmpPay(), automatic("2", "Hours")),
         head + "BUILD IMMEDIATE \r\nREFRESH FORCE \r\n" + start + " NEXT sysdate + 2/24 \r\nENABLE QUERY REWRITE \r\n" + tail},
        {"minutes", With(EmpPay(), automatic("2", "Minutes")),
         head + "BUILD IMMEDIATE \r\nREFRESH FORCE \r\n" + start + " NEXT sysdate + 2/1440 \r\nENABLE QUERY REWRITE \r\n" + tail},
        {"seconds", With(EmpPay(), automatic("2", "Seconds")),
         head + "BUILD IMMEDIATE \r\nREFRESH FORCE \r\n" + start + " NEXT sysdate + 2/86400 \r\nENABLE QUERY REWRITE \r\n" + tail},
        {"a unit the list lacks: the number alone", With(EmpPay(), automatic("2", "Weeks")),
         head + "BUILD IMMEDIATE \r\nREFRESH FORCE \r\n" + start + " NEXT sysdate + 2\r\nENABLE QUERY REWRITE \r\n" + tail},
        {"an empty every field: the start alone", With(EmpPay(), automatic("  ", "Hours")),
         head + "BUILD IMMEDIATE \r\nREFRESH FORCE \r\n" + start + "\r\nENABLE QUERY REWRITE \r\n" + tail},
        {"prebuilt: no storage, tablespace or row id",
         With(EmpPay(),
              [](auto& d) {
                  d.buildFromTable = true, d.storage = "PCTFREE 5", d.tablespace = {"USERS", true}, d.rowId = true;
                  d.refreshType = MViewDesign::Fast;
              }),
         head + "ON PREBUILT TABLE \r\nREFRESH FAST \r\nON DEMAND \r\nENABLE QUERY REWRITE \r\n" + tail},
        {"tablespaces quoted, the typed one by the name rule, index storage after its tablespace",
         With(EmpPay(),
              [](auto& d) {
                  d.tablespace = {" users", false}, d.indexTablespace = {"Idx", true}, d.indexStorage = "INITRANS 4";
                  d.populate = false, d.forUpdate = true, d.rewrite = false, d.refreshType = MViewDesign::Complete;
              }),
         head + "TABLESPACE \"USERS\"\r\nBUILD DEFERRED \r\nUSING INDEX TABLESPACE \"Idx\" INITRANS 4\r\nREFRESH COMPLETE \r\nON "
                "DEMAND \r\nFOR UPDATE \r\n" + tail},
        {"no default index", With(EmpPay(), [](auto& d) { d.noDefaultIndex = true, d.indexStorage = "INITRANS 4"; }),
         head + "BUILD IMMEDIATE \r\nUSING NO INDEX \r\nREFRESH FORCE \r\nON DEMAND \r\nENABLE QUERY REWRITE \r\n" + tail},
        {"index storage alone", With(EmpPay(), [](auto& d) { d.indexStorage = "INITRANS 4"; }),
         head + "BUILD IMMEDIATE \r\nUSING INDEX INITRANS 4\r\nREFRESH FORCE \r\nON DEMAND \r\nENABLE QUERY REWRITE \r\n" + tail},
        {"row id and both rollback segments, on commit",
         With(EmpPay(),
              [](auto& d) {
                  d.rowId = true, d.rollbackLocal = {"RBS0", true}, d.rollbackMaster = " rbs1 ", d.interval = MViewDesign::OnCommit;
              }),
         head + "BUILD IMMEDIATE \r\nREFRESH FORCE WITH ROWID USING LOCAL ROLLBACK SEGMENT \"RBS0\" MASTER ROLLBACK SEGMENT \"RBS1\" "
                "\r\nON COMMIT \r\nENABLE QUERY REWRITE \r\n" + tail},
        {"a query with \";\" at a line end in a comment and a closing \";\": sent whole, that \";\" dropped",
         With(EmpPay(), [](auto& d) { d.query = "\r\n select emp_id -- the key;\r\n from employees;  \r\n"; }),
         head + "BUILD IMMEDIATE \r\nREFRESH FORCE \r\nON DEMAND \r\nENABLE QUERY REWRITE \r\nAS \r\nselect emp_id -- the key;\r\n from employees"},
    };
    for (const auto& c : cases) {
        const MViewBuilder::Script s = MViewBuilder::Create(c.design);
        EXPECT_EQ(s.refusal, "") << c.what;
        ASSERT_GE(s.statements.size(), 1) << c.what;
        EXPECT_EQ(s.statements[0].sql, c.statement) << c.what;
        EXPECT_TRUE(s.statements[0].binds.isEmpty()) << c.what;
        // Show SQL: the statement closed by ";", then the statistics block when asked for
        const QString shown = c.statement + ";\r\n" + (c.design.analyze ? "\r\n" + kStatsShown + "\r\n" : QString());
        EXPECT_EQ(s.text, shown) << c.what;
        EXPECT_EQ(s.statements.size(), c.design.analyze ? 2 : 1) << c.what;
    }

    // the statistics block takes the view's names as values, never as text
    const MViewBuilder::Script mixed = MViewBuilder::Create(With(EmpPay(), [](auto& d) { d.name = {"Pay's", true}; }));
    ASSERT_EQ(mixed.statements.size(), 2);
    EXPECT_EQ(mixed.statements[1].sql, kStats);
    EXPECT_EQ(mixed.shown.value(1), "BEGIN DBMS_STATS.GATHER_TABLE_STATS(ownname => 'DEMO', tabname => '\"Pay''s\"'); END;");
    EXPECT_EQ(mixed.statements[1].binds,
              (QVector<QPair<QString, QString>>{{"ownname", "DEMO"}, {"tabname", "\"Pay's\""}}));

    EXPECT_TRUE(MViewBuilder::Create(With(EmpPay(), [](auto& d) { d.name = {"", false}; })).statements.isEmpty());
    // a quote typed into a time field stays inside the date literal
    const MViewBuilder::Script quoted = MViewBuilder::Create(With(EmpPay(), [](auto& d) {
        d.interval = MViewDesign::Automatic, d.startDate = "05-03-2024", d.hour = "8') --";
    }));
    EXPECT_TRUE(quoted.statements[0].sql.contains("START WITH TO_DATE('05-03-2024 8'') --:0:0','DD-MM-YYYY HH24:MI:SS')"))
        << quoted.statements[0].sql.toStdString();
    EXPECT_EQ(MViewBuilder::Create(With(EmpPay(), [](auto& d) { d.owner = {"a\"b", true}; })).refusal,
              "The name a\"b holds a double quote, which no name can hold.");
}

TEST(MViewBuilder, ParseNextIntervalReadsTheEveryAndUnit)
{
    const struct {
        const char *next, *every, *unit;
    } cases[] = {
        {"sysdate + 1/24", "1", "Hours"},   {"SYSDATE+7", "7", "Days"},         {"sysdate + 30/1440", "30", "Minutes"},
        {"sysdate + 5/86400", "5", "Seconds"}, {"sysdate + 1/7", "1", ""},       {"TRUNC(SYSDATE)+1", "1", "Days"},
        {"sysdate + 1 + 1/24", "1", "Days"}, {"TO_DATE('01-01-2030','DD-MM-YYYY')", "", ""}, {"", "", ""},
    };
    for (const auto& c : cases) {
        const MViewBuilder::NextInterval n = MViewBuilder::ParseNextInterval(c.next);
        EXPECT_EQ(n.every, c.every) << c.next;
        EXPECT_EQ(n.unit, c.unit) << c.next;
    }
}

TEST(MViewBuilder, AlterSendsWhatChangedSinceTheLoad)
{
    const MViewDesign hourly = Periodic("sysdate + 1/24");
    const MViewLoadedState loaded = MViewBuilder::Remember(hourly);
    // as loaded: nothing, the regenerated interval equals the remembered one
    EXPECT_TRUE(MViewBuilder::Alter(hourly, loaded).statements.isEmpty());

    const QString head = "ALTER MATERIALIZED VIEW \"DEMO\".\"EMP_PAY\" \r\n";
    const QString nine = "REFRESH START WITH TO_DATE('05-03-2024 09:30:00','DD-MM-YYYY HH24:MI:SS') ";
    const struct {
        const char* what;
        MViewDesign design;
        QString sql;
    } cases[] = {
        {"the interval alone, under the one REFRESH, an empty line after it", With(hourly, [](auto& d) { d.hour = "09"; }),
         head + nine + " NEXT sysdate + 1/24 \r\n\r\n"},
        {"every edited: the NEXT written anew", With(hourly, [](auto& d) { d.every = "2"; }),
         head + "REFRESH START WITH TO_DATE('05-03-2024 08:30:00','DD-MM-YYYY HH24:MI:SS')  NEXT sysdate + 2/24 \r\n\r\n"},
        {"the type alone", With(hourly, [](auto& d) { d.refreshType = MViewDesign::Complete; }), head + "REFRESH COMPLETE \r\n"},
        {"type and interval share the REFRESH",
         With(hourly, [](auto& d) { d.refreshType = MViewDesign::Force, d.interval = MViewDesign::OnCommit; }),
         head + "REFRESH FORCE \r\nON COMMIT \r\n\r\n"},
        {"rewrite switched off", With(hourly, [](auto& d) { d.rewrite = false; }), head + "DISABLE QUERY REWRITE \r\n"},
        {"storage parameters before options, index storage after",
         With(hourly, [](auto& d) { d.storage = " PCTFREE 20"; d.options = " NOLOGGING"; d.indexStorage = " INITRANS 3"; }),
         head + " PCTFREE 20\r\n NOLOGGING\r\nUSING INDEX  INITRANS 3\r\n"},
        {"the master rollback segment", With(hourly, [](auto& d) { d.rollbackMaster = "rbs1"; }),
         head + "REFRESH USING MASTER ROLLBACK SEGMENT \"RBS1\" \r\n"},
    };
    for (const auto& c : cases) {
        const MViewBuilder::Script s = MViewBuilder::Alter(c.design, loaded);
        EXPECT_EQ(s.text, c.sql) << c.what;
        ASSERT_EQ(s.statements.size(), 1) << c.what;
        EXPECT_EQ(s.statements[0].sql, c.sql.trimmed()) << c.what;
    }

    // a view loaded with Row ID that moves to Primary Key
    MViewDesign rowId = hourly;
    rowId.rowId = true;
    const MViewLoadedState byRowId = MViewBuilder::Remember(rowId);
    EXPECT_EQ(MViewBuilder::Alter(hourly, byRowId).text, head + "REFRESH WITH PRIMARY KEY \r\n");

    // a NEXT the every and unit fields cannot spell stays whole while they stay as loaded
    const MViewDesign midnight = Periodic("TRUNC(SYSDATE)+1");
    const MViewLoadedState atMidnight = MViewBuilder::Remember(midnight);
    EXPECT_TRUE(MViewBuilder::Alter(midnight, atMidnight).statements.isEmpty());
    EXPECT_EQ(MViewBuilder::Alter(With(midnight, [](auto& d) { d.hour = "09"; }), atMidnight).text,
              head + nine + " NEXT TRUNC(SYSDATE)+1 \r\n\r\n");
    EXPECT_EQ(MViewBuilder::Alter(With(midnight, [](auto& d) { d.unit = "Hours"; }), atMidnight).text,
              head + "REFRESH START WITH TO_DATE('05-03-2024 08:30:00','DD-MM-YYYY HH24:MI:SS')  NEXT sysdate + 1/24 \r\n\r\n");
}

TEST(MViewLogBuilder, CreateTextAndTheWithLine)
{
    EXPECT_EQ(MViewLogBuilder::CreateText(Log()),
              "CREATE MATERIALIZED VIEW LOG ON \"HR\".\"EMP\" \r\nWITH PRIMARY KEY \r\nEXCLUDING NEW VALUES \r\n");
    EXPECT_EQ(MViewLogBuilder::CreateText(Log([](auto& d) {
                  d.tablespace = {"users", false}, d.storage = "PCTFREE 5", d.options = "NOLOGGING", d.newValues = true;
              })),
              "CREATE MATERIALIZED VIEW LOG ON \"HR\".\"EMP\" \r\nTABLESPACE \"USERS\" \r\nPCTFREE 5\r\nNOLOGGING\r\nWITH PRIMARY KEY "
              "\r\nINCLUDING NEW VALUES \r\n");
    const struct {
        const char* what;
        MViewLogDesign design;
        const char* with;
    } cases[] = {
        {"everything, columns in list order and quoted",
         Log([](auto& d) { d.rowId = true, d.filterColumns = {"A", "b"}, d.sequence = true; }),
         "WITH ROWID , PRIMARY KEY  (\"A\",\"b\") , SEQUENCE "},
        {"row id alone", Log([](auto& d) { d.primaryKey = false, d.rowId = true; }), "WITH ROWID "},
        {"columns alone", Log([](auto& d) { d.primaryKey = false, d.filterColumns = {"A"}; }), "WITH  (\"A\") "},
        {"the sequence alone", Log([](auto& d) { d.primaryKey = false, d.sequence = true; }), "WITH SEQUENCE "},
        {"nothing chosen: no WITH at all", Log([](auto& d) { d.primaryKey = false; }), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MViewLogBuilder::WithLine(c.design), c.with) << c.what;
    EXPECT_EQ(MViewLogBuilder::CreateText(Log([](auto& d) { d.primaryKey = false; })),
              "CREATE MATERIALIZED VIEW LOG ON \"HR\".\"EMP\" \r\nEXCLUDING NEW VALUES \r\n");
    // an emptied tablespace is no default: the server names the fault
    EXPECT_TRUE(MViewLogBuilder::CreateText(Log([](auto& d) { d.tablespace = {"", false}; })).contains("TABLESPACE \"\" \r\n"));
    EXPECT_EQ(MViewLogBuilder::Refusal(Log([](auto& d) { d.table = {"x\"y", false}; })),
              "The name x\"y holds a double quote, which no name can hold.");
}

TEST(MViewLogBuilder, AlterAddsWhatTheLogDoesNotRecordYet)
{
    const MViewLogLoadedState loaded{false, true, false, {"A"}};
    const QString head = "ALTER MATERIALIZED VIEW LOG ON \"HR\".\"EMP\" \r\n";
    const auto loadedDesign = [](const std::function<void(MViewLogDesign&)>& change) {
        return Log([&change](MViewLogDesign& d) {
            d.filterColumns = {"A"};
            change(d);
        });
    };
    const struct {
        const char* what;
        MViewLogDesign design;
        QString sql;
    } cases[] = {
        {"as loaded", loadedDesign([](auto&) {}), ""},
        {"row id and a column", loadedDesign([](auto& d) { d.rowId = true, d.filterColumns << "B"; }), head + "ADD ROWID  (\"B\")"},
        {"a column alone", loadedDesign([](auto& d) { d.filterColumns << "B"; }), head + " ADD (\"B\")"},
        {"primary key then row id",
         Log([](auto& d) { d.primaryKey = true, d.rowId = true, d.filterColumns = {"A"}; }),
         head + "ADD ROWID"},
        {"new values on", loadedDesign([](auto& d) { d.newValues = true; }), head + " INCLUDING NEW VALUES"},
        {"a column taken out: nothing to send", loadedDesign([](auto& d) { d.filterColumns.clear(); }), ""},
        {"storage and options first", loadedDesign([](auto& d) { d.storage = " PCTFREE 20"; d.options = " NOLOGGING"; }),
         head + " PCTFREE 20\r\n NOLOGGING\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MViewLogBuilder::AlterText(c.design, loaded), c.sql) << c.what;
    // both keys added to a log that had neither: one ADD for the two
    const MViewLogLoadedState none{false, false, true, {}};
    EXPECT_EQ(MViewLogBuilder::AlterText(Log([](auto& d) { d.rowId = true, d.newValues = true; }), none),
              head + "ADD PRIMARY KEY , ROWID");
    EXPECT_EQ(MViewLogBuilder::AlterText(Log([](auto& d) { d.primaryKey = false; }), none), head + " EXCLUDING NEW VALUES");
}

TEST(MViewLogBuilder, ColumnsMovedTogetherArriveLastFirst)
{
    QStringList available{"B", "C", "D", "E"}, filter{"A"};
    MViewLogBuilder::MoveSelected(available, filter, {2, 1});
    EXPECT_EQ(filter, (QStringList{"A", "D", "C"}));
    EXPECT_EQ(available, (QStringList{"B", "E"}));
    MViewLogBuilder::MoveSelected(filter, available, {0, 9});
    EXPECT_EQ(available, (QStringList{"B", "E", "A"}));
    EXPECT_EQ(filter, (QStringList{"D", "C"}));
}
