// The statements of the storage and schema Create dialogs, to the blank and line break, and
// the datafile rows of the tablespace dialog.
#include "schema/CreateObjectStatements.h"
#include "schema/DatafileRows.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
struct Golden {
    const char* what;
    std::function<QString()> text;
    const char* expected;
};

TablespaceDesign Ts(const std::function<void(TablespaceDesign&)>& change)
{
    TablespaceDesign d;
    d.name = "ts1";
    change(d);
    return d;
}

DatafileEntry File(const char* name, const char* size, const char* reuse = "", const char* autoextend = "", const char* increment = "",
                   const char* maxSize = "")
{
    return DatafileEntry{name, size, reuse, autoextend, increment, maxSize};
}
} // namespace

TEST(CreateObjectStatements, GoldenTexts)
{
    const Golden cases[] = {
        {"sequence defaults", [] { SequenceDesign d; d.owner = "DEMO"; d.name = "S1"; return CreateObjectStatements::Sequence(d); },
         "CREATE SEQUENCE \"DEMO\".\"S1\"  INCREMENT BY 1 START WITH 1 NOMAXVALUE MINVALUE 1  NOCYCLE NOORDER "},
        {"sequence with maximum, cache size, cycle and order; typed owner read as the server reads it",
         [] {
             SequenceDesign d;
             d.owner = " demo ";
             d.name = "\"Orders\"";
             d.maximum = "9999";
             d.minimum = "";
             d.cycle = d.order = true;
             d.cache = SequenceDesign::Size;
             d.cacheSize = "20";
             return CreateObjectStatements::Sequence(d);
         },
         "CREATE SEQUENCE \"DEMO\".\"Orders\"  INCREMENT BY 1 START WITH 1 MAXVALUE 9999  NOMINVALUE  CYCLE  CACHE 20  ORDER "},
        {"sequence without cache",
         [] { SequenceDesign d; d.owner = "\"scott\""; d.name = "S"; d.cache = SequenceDesign::NoCache; return CreateObjectStatements::Sequence(d); },
         "CREATE SEQUENCE \"scott\".\"S\"  INCREMENT BY 1 START WITH 1 NOMAXVALUE MINVALUE 1  NOCYCLE NOCACHE  NOORDER "},
        {"tablespace defaults, version 10, no file",
         [] { return CreateObjectStatements::Tablespace(Ts([](TablespaceDesign&) {})); },
         "CREATE TABLESPACE \"TS1\"  LOGGING  DATAFILE \r\n EXTENT MANAGEMENT LOCAL  SEGMENT SPACE MANAGEMENT  AUTO "},
        {"tablespace with two files, the second autoextending without limit; a quote in a file name doubled",
         [] {
             return CreateObjectStatements::Tablespace(Ts([](TablespaceDesign& d) {
                 d.files = {File("/u01/it's.dbf", "5M", "REUSE"), File("/u01/b.dbf", "10K", "", "AUTOEXTEND", "1M", "UNLIMITED"),
                            File("", "")};
                 d.logging = false;
                 d.offline = true;
                 d.segmentAuto = false;
             }));
         },
         "CREATE TABLESPACE \"TS1\"  NOLOGGING  DATAFILE \r\n '/u01/it''s.dbf' SIZE 5M REUSE ,\r\n"
         " '/u01/b.dbf' SIZE 10K   AUTOEXTEND ON  NEXT 1M MAXSIZE UNLIMITED \r\n"
         " EXTENT MANAGEMENT LOCAL  SEGMENT SPACE MANAGEMENT  MANUAL  OFFLINE "},
        {"autoextend without increment nor maximum",
         [] {
             return CreateObjectStatements::Tablespace(Ts([](TablespaceDesign& d) { d.files = {File("a.dbf", "5M", "", "AUTOEXTEND")}; }));
         },
         "CREATE TABLESPACE \"TS1\"  LOGGING  DATAFILE \r\n 'a.dbf' SIZE 5M   AUTOEXTEND ON \r\n"
         " EXTENT MANAGEMENT LOCAL  SEGMENT SPACE MANAGEMENT  AUTO "},
        {"temporary, locally managed, uniform 1M: TEMPFILE, no logging, segment space or offline",
         [] {
             return CreateObjectStatements::Tablespace(Ts([](TablespaceDesign& d) {
                 d.temporary = true;
                 d.offline = true;
                 d.uniformSize = "1";
                 d.files = {File("t.dbf", "5M")};
             }));
         },
         "CREATE TEMPORARY TABLESPACE \"TS1\"  TEMPFILE \r\n 't.dbf' SIZE 5M  \r\n EXTENT MANAGEMENT LOCAL  UNIFORM SIZE 1M "},
        {"version 8, temporary in the dictionary: DATAFILE head, TEMPORARY at the end",
         [] {
             return CreateObjectStatements::Tablespace(Ts([](TablespaceDesign& d) {
                 d.majorVersion = 8;
                 d.temporary = true;
                 d.local = false;
             }));
         },
         "CREATE TABLESPACE \"TS1\"  LOGGING  DATAFILE \r\n EXTENT MANAGEMENT DICTIONARY  TEMPORARY "},
        {"dictionary with every default storage value and a minimum extent",
         [] {
             return CreateObjectStatements::Tablespace(Ts([](TablespaceDesign& d) {
                 d.majorVersion = 8;
                 d.local = false;
                 d.overrideDefaults = true;
                 d.initial = "64";
                 d.next = "1";
                 d.nextUnit = "MBytes";
                 d.pctIncrease = "0";
                 d.minExtents = "1";
                 d.maxExtents = "99";
                 d.minSize = "64";
             }));
         },
         "CREATE TABLESPACE \"TS1\"  LOGGING  DATAFILE \r\n EXTENT MANAGEMENT DICTIONARY DEFAULT STORAGE (   INITIAL 64K  NEXT 1M "
         " PCTINCREASE 0  MINEXTENTS 1  MAXEXTENTS 99  ) \r\n  MINIMUM  EXTENT 64K "},
        {"dictionary, override with Unlimited alone",
         [] {
             return CreateObjectStatements::Tablespace(Ts([](TablespaceDesign& d) {
                 d.majorVersion = 8;
                 d.local = false;
                 d.overrideDefaults = true;
                 d.maxUnlimited = true;
             }));
         },
         "CREATE TABLESPACE \"TS1\"  LOGGING  DATAFILE \r\n EXTENT MANAGEMENT DICTIONARY DEFAULT STORAGE (   MAXEXTENTS UNLIMITED  ) \r\n"},
        {"datafile with the defaults",
         [] { DatafileDesign d; d.tablespace = "\"USERS\""; d.file = "/u01/u2.dbf"; return CreateObjectStatements::Datafile(d); },
         "ALTER TABLESPACE \"USERS\" ADD  DATAFILE '/u01/u2.dbf' SIZE 5M "},
        {"datafile reused, autoextending to a maximum in K",
         [] {
             DatafileDesign d;
             d.tablespace = "USERS";
             d.file = "u.dbf";
             d.reuse = d.autoextend = true;
             d.increment = "512";
             d.incrementUnit = "K Bytes";
             d.unlimited = false;
             d.maxSize = "2";
             return CreateObjectStatements::Datafile(d);
         },
         "ALTER TABLESPACE \"USERS\" ADD  DATAFILE 'u.dbf' SIZE 5M  REUSE  AUTOEXTEND ON  NEXT 512K  MAXSIZE 2M"},
        {"datafile autoextending without limit nor increment",
         [] { DatafileDesign d; d.tablespace = "USERS"; d.file = "u.dbf"; d.autoextend = true; return CreateObjectStatements::Datafile(d); },
         "ALTER TABLESPACE \"USERS\" ADD  DATAFILE 'u.dbf' SIZE 5M  AUTOEXTEND ON  MAXSIZE UNLIMITED "},
        {"rollback segment online, storage empty",
         [] { RollbackDesign d; d.name = "RBS1"; d.tablespace = "\"USERS\""; d.isPublic = true; return CreateObjectStatements::Rollback(d); },
         "CREATE PUBLIC ROLLBACK SEGMENT \"RBS1\"\r\nTABLESPACE \"USERS\"\r\nSTORAGE (   MAXEXTENTS  UNLIMITED ) \r\n\r\n"
         "ALTER ROLLBACK SEGMENT \"RBS1\" ONLINE"},
        {"rollback segment offline with every extent value",
         [] {
             RollbackDesign d;
             d.name = "RBS1";
             d.tablespace = "USERS";
             d.online = false;
             d.initial = "64";
             d.next = "1";
             d.nextUnit = "M Bytes";
             d.optimal = "4";
             d.minExtents = "2";
             d.maxExtents = "10";
             return CreateObjectStatements::Rollback(d);
         },
         "CREATE ROLLBACK SEGMENT \"RBS1\"\r\nTABLESPACE \"USERS\"\r\nSTORAGE (  INITIAL  64K NEXT  1M OPTIMAL  4K  MINEXTENTS  2  MAXEXTENTS  10 ) \r\n"},
        {"redo group of two members at the defaults",
         [] { RedoGroupDesign d; d.group = "4"; d.members = {"/u01/r4a.log", "/u02/r4b.log"}; return CreateObjectStatements::RedoGroup(d); },
         "ALTER DATABASE ADD LOGFILE GROUP 4\r\n('/u01/r4a.log','/u02/r4b.log') SIZE 1024K"},
        {"redo group without members", [] { RedoGroupDesign d; d.group = "4"; return CreateObjectStatements::RedoGroup(d); },
         "ALTER DATABASE ADD LOGFILE GROUP 4\r\n() SIZE 1024K"},
        {"private synonym for a local object",
         [] {
             SynonymDesign d;
             d.owner = "\"DEMO\"";
             d.name = "EMPS";
             d.objectOwner = "\"DEMO\"";
             d.object = "\"EMPLOYEES\"";
             return CreateObjectStatements::Synonym(d);
         },
         "CREATE  SYNONYM \"DEMO\".\"EMPS\" FOR \"DEMO\".\"EMPLOYEES\""},
        {"public synonym through a link: no owner, the link bare",
         [] {
             SynonymDesign d;
             d.owner = "DEMO";
             d.name = "R";
             d.isPublic = d.remote = true;
             d.link = "remote.world";
             d.remoteOwner = "scott";
             d.remoteObject = "emp";
             d.objectOwner = "ignored";
             return CreateObjectStatements::Synonym(d);
         },
         "CREATE  PUBLIC  SYNONYM \"R\" FOR \"SCOTT\".\"EMP\"@remote.world"},
        {"link as the current user", [] { DbLinkDesign d; d.name = "L1"; d.service = "orcl"; return CreateObjectStatements::DbLink(d); },
         "CREATE  DATABASE LINK \"L1\"  CONNECT TO CURRENT_USER  USING 'orcl'"},
        {"public link as the connected user",
         [] {
             DbLinkDesign d;
             d.name = "L1";
             d.isPublic = true;
             d.connect = DbLinkDesign::ConnectedUser;
             d.service = "it's";
             return CreateObjectStatements::DbLink(d);
         },
         "CREATE PUBLIC  DATABASE LINK \"L1\"  USING 'it''s'"},
        {"link as a fixed user: the typed user read as a name, the password as typed",
         [] {
             DbLinkDesign d;
             d.name = "L1";
             d.connect = DbLinkDesign::FixedUser;
             d.user = "scott";
             d.password = "Tiger1";
             d.service = "orcl";
             return CreateObjectStatements::DbLink(d);
         },
         "CREATE  DATABASE LINK \"L1\"  CONNECT TO \"SCOTT\" IDENTIFIED BY \"Tiger1\"  USING 'orcl'"},
    };
    for (const Golden& g : cases)
        EXPECT_EQ(g.text(), QString::fromUtf8(g.expected)) << g.what;
}

TEST(CreateObjectStatements, RefusesADoubleQuoteInANameOrThePassword)
{
    SequenceDesign s;
    s.owner = "DEMO";
    s.name = "A\"B";
    EXPECT_EQ(CreateObjectStatements::Refusal(s), "The name A\"B holds a double quote, which no name can hold.");
    s.name = "\"AB\"";
    EXPECT_EQ(CreateObjectStatements::Refusal(s), "");
    DbLinkDesign l;
    l.name = "L";
    l.password = "pa\"ss";
    EXPECT_EQ(CreateObjectStatements::Refusal(l), ""); // not sent without a fixed user
    l.connect = DbLinkDesign::FixedUser;
    EXPECT_EQ(CreateObjectStatements::Refusal(l), "The password holds a double quote, which a quoted password cannot hold.");
    SynonymDesign y;
    y.remote = true;
    y.remoteObject = "x\"y";
    EXPECT_FALSE(CreateObjectStatements::Refusal(y).isEmpty());
}

TEST(CreateObjectStatements, RollbackRunsAsTwoStatementsOrOne)
{
    RollbackDesign d;
    d.name = "R";
    d.tablespace = "USERS";
    const QStringList online = CreateObjectStatements::RollbackStatements(d);
    ASSERT_EQ(online.size(), 2);
    EXPECT_EQ(online[1], "ALTER ROLLBACK SEGMENT \"R\" ONLINE");
    d.online = false;
    EXPECT_EQ(CreateObjectStatements::RollbackStatements(d).size(), 1);
}

TEST(DatafileRows, EncodeDecodeAddUpdateDelete)
{
    using In = DatafileRows::Inputs;
    In in;
    in.file = "/u01/a.dbf";
    in.size = "10";
    in.sizeUnit = "K Bytes";
    in.reuse = true;
    in.autoextend = true;
    in.increment = "1";
    EXPECT_EQ(DatafileRows::Encode(in), (DatafileEntry{"/u01/a.dbf", "10K", "REUSE", "AUTOEXTEND", "1M", "UNLIMITED"}));
    in.unlimited = false;
    EXPECT_EQ(DatafileRows::Encode(in).maxSize, ""); // "Size:" with an empty box
    in.maxSize = "2";
    EXPECT_EQ(DatafileRows::Encode(in).maxSize, "2M");
    in.autoextend = false;
    EXPECT_EQ(DatafileRows::Encode(in), (DatafileEntry{"/u01/a.dbf", "10K", "REUSE", "", "", ""}));

    // decoding: the sizes split into number and unit; without AUTOEXTEND the inputs stay
    struct Split {
        const char* stored;
        const char* number;
        const char* unit;
    };
    for (const Split& s : {Split{"10K", "10", "K Bytes"}, Split{"512M", "512", "M Bytes"}, Split{"", "", "M Bytes"}, Split{"7", "7", "M Bytes"}})
        EXPECT_EQ(DatafileRows::Split(s.stored), (QPair<QString, QString>{s.number, s.unit})) << s.stored;
    In loaded;
    loaded.increment = "kept";
    DatafileRows::Decode(DatafileEntry{"b.dbf", "512M", "", "", "", ""}, loaded);
    EXPECT_EQ(loaded.file, "b.dbf");
    EXPECT_EQ(loaded.size + loaded.sizeUnit, "512M Bytes");
    EXPECT_FALSE(loaded.autoextend);
    EXPECT_EQ(loaded.increment, "kept");
    DatafileRows::Decode(DatafileEntry{"b.dbf", "5M", "REUSE", "AUTOEXTEND", "", "3K"}, loaded);
    EXPECT_TRUE(loaded.reuse && loaded.autoextend && !loaded.unlimited);
    EXPECT_EQ(loaded.increment, "");
    EXPECT_EQ(loaded.maxSize + loaded.maxUnit, "3K Bytes");

    // Add fills the fresh grid's empty row, then appends; refusals leave the rows as they were
    QVector<DatafileEntry> rows{DatafileEntry()};
    int current = -1;
    In a;
    a.file = "a.dbf";
    EXPECT_EQ(DatafileRows::Add(rows, current, a), "");
    EXPECT_EQ(rows.size(), 1);
    EXPECT_EQ(current, 0);
    In b = a;
    b.file = "A.dbf"; // another case is another file
    EXPECT_EQ(DatafileRows::Add(rows, current, b), "");
    EXPECT_EQ(rows.size(), 2);
    EXPECT_EQ(current, 1);
    struct Refused {
        const char* file;
        const char* size;
        const char* message;
    };
    for (const Refused& r : {Refused{"", "", "Please enter datafile name!"}, Refused{"x", "", "Please enter file size!"},
                             Refused{"   ", "5", "Please enter datafile name!"}, Refused{"a.dbf", "5", "Duplicated datafile name !"}}) {
        In x;
        x.file = r.file;
        x.size = r.size;
        EXPECT_EQ(DatafileRows::Add(rows, current, x), r.message) << r.file;
        EXPECT_EQ(rows.size(), 2);
    }
    // Update makes no duplicate test
    EXPECT_EQ(DatafileRows::Update(rows, 1, a), "");
    EXPECT_EQ(rows[1].file, "a.dbf");
    EXPECT_EQ(DatafileRows::Update(rows, 1, In{}), "Please enter datafile name!");
    // Delete removes the current row; the only row is emptied
    DatafileRows::Delete(rows, current);
    EXPECT_EQ(rows.size(), 1);
    EXPECT_EQ(current, 0);
    DatafileRows::Delete(rows, current);
    EXPECT_EQ(rows, QVector<DatafileEntry>{DatafileEntry()});
}
