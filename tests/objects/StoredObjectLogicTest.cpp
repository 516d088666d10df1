// Readers, argument trees, script composer, compile requests and the panel's tables.
#include "objects/ArgumentTree.h"
#include "objects/CompileRequest.h"
#include "objects/DdlScript.h"
#include "objects/ObjOtherKinds.h"
#include "objects/ObjOtherQueries.h"
#include "objects/ReferenceQueries.h"
#include "objects/StoredSource.h"

#include <gtest/gtest.h>

TEST(StoredSource, WrappedIsTheWordAfterTheUnitName)
{
    const struct {
        const char* line;
        bool wrapped;
    } cases[] = {
        {"PROCEDURE hello wrapped \na000000\n1\nabcd\n", true},
        {"package body APP.\"Pkg\" wrapped\n0\nabcd", true},
        {"FUNCTION f wrapped", true},
        // the word elsewhere on the line is ordinary code
        {"PROCEDURE log_it (wrapped IN VARCHAR2, abcd NUMBER := 0) IS\n", false},
        {"PROCEDURE p IS -- not wrapped here, abcd 0\n", false},
        {"PROCEDURE unwrapped_thing IS\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoredSource::IsWrappedSource(QString::fromLatin1(c.line)), c.wrapped) << c.line;
}

TEST(StoredSource, LineEndsNeverJoinLines)
{
    EXPECT_EQ(StoredSource::NormalizeLineEnds(QStringLiteral("a\r\nb\nc\rd\r\n\r\n")),
              QStringLiteral("a\r\nb\r\nc\r\nd\r\n\r\n"));
    EXPECT_EQ(StoredSource::NormalizeLineEnds(QStringLiteral("-- note\rx := 1;")), QStringLiteral("-- note\r\nx := 1;"));
}

TEST(StoredSource, BuildsCreateTextFromRows)
{
    using Row = StoredSource::Row;
    const QString prefix = QStringLiteral("Create or Replace ");
    const struct {
        QVector<Row> rows;
        int kind;
        const char* owner;
        const char* type;
        const char* name;
        const char* expected;
    } cases[] = {
        {{{1, prefix, "procedure hello (p number)\n"}, {2, {}, "IS BEGIN NULL; END;\n"}, {999999, {}, {}}},
         3, "APP", "PROCEDURE", "HELLO", "Create or Replace  PROCEDURE APP.hello (p number)\r\nIS BEGIN NULL; END;\r\n"},
        {{{1, prefix, "PACKAGE BODY pkg IS\n"}, {2, {}, "END;\r\n"}}, 5, "APP", "PACKAGE BODY", "PKG",
         "Create or Replace  PACKAGE BODY APP.pkg IS\r\nEND;\r\n"},
        // quoted name, name on the next line, no owner: as stored
        {{{1, prefix, "procedure \"Hello\" is\n"}}, 3, "APP", "PROCEDURE", "Hello", "Create or Replace  procedure \"Hello\" is\r\n"},
        {{{1, prefix, "procedure\n"}, {2, {}, "hello is\n"}}, 3, "APP", "PROCEDURE", "HELLO",
         "Create or Replace  procedure\r\nhello is\r\n"},
        {{{1, prefix, "procedure hello is\n"}}, 3, "", "PROCEDURE", "HELLO", "Create or Replace  procedure hello is\r\n"},
        {{{1, prefix, "procedure hello wrapped \na000000\nabcd\n"}, {2, {}, "more\n"}}, 3, "APP", "PROCEDURE", "HELLO",
         "-- Souce code is warpped --"},
        {{}, 4, "APP", "FUNCTION", "GONE", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoredSource::Build(c.rows, c.kind, QString::fromLatin1(c.owner), QString::fromLatin1(c.type),
                                      QString::fromLatin1(c.name)),
                  QString::fromLatin1(c.expected))
            << c.expected;
}

TEST(StoredSource, TriggerTextKeepsItsWhenClause)
{
    EXPECT_EQ(StoredSource::TriggerText(QStringLiteral("T1\nBEFORE UPDATE ON EMP\nFOR EACH ROW\n"), QStringLiteral("new.sal > 0"),
                                        QStringLiteral("BEGIN\n  NULL;\nEND;")),
              QStringLiteral("CREATE OR REPLACE TRIGGER T1\r\nBEFORE UPDATE ON EMP\r\nFOR EACH ROW\r\nWHEN (new.sal > 0)\r\n"
                             "BEGIN\r\n  NULL;\r\nEND;"));
    EXPECT_EQ(StoredSource::TriggerText(QStringLiteral("T2\nAFTER INSERT ON EMP\n"), QString(), QStringLiteral("BEGIN NULL; END;")),
              QStringLiteral("CREATE OR REPLACE TRIGGER T2\r\nAFTER INSERT ON EMP\r\nBEGIN NULL; END;"));
}

TEST(StoredSource, LongValueInPieces)
{
    for (const int size : {0, 100, 10240, 20480, 25000}) {
        const QString value(size, u'x');
        QVector<qint64> asked;
        const QString read = StoredSource::ReadLongInChunks([&](qint64 at, qint64 n) {
            asked << at;
            return value.mid(at, n);
        });
        EXPECT_EQ(read, value);
        // a value of whole pieces ends with one empty piece
        EXPECT_EQ(asked.size(), size / 10240 + 1) << size;
    }
}

TEST(ArgumentTree, CellsOfOneArgument)
{
    // SEQUENCE, POSITION, OBJECT_NAME, ARGUMENT_NAME, IN_OUT, DATA_TYPE, TYPE_OWNER,
    // TYPE_NAME, TYPE_SUBNAME, DATA_LENGTH, DATA_PRECISION
    const struct {
        QStringList record;
        const char* argument;
        const char* inOut;
        const char* type;
    } cases[] = {
        {{"1", "0", "F", "", "OUT", "NUMBER", "", "", "", "", "10"}, "[RETURN]", "OUT", "NUMBER (10)"},
        {{"2", "1", "F", "X", "IN", "VARCHAR2", "", "", "", "30", ""}, "X", "IN", "VARCHAR2 (30)"},
        {{"2", "1", "F", "X", "IN", "NUMBER", "", "", "", "22", "8"}, "X", "IN", "NUMBER (22,8)"},
        {{"2", "1", "F", "R", "IN", "PL/SQL RECORD", "APP", "PKG", "REC_T", "", ""}, "R", "IN", "APP.PKG.REC_T"},
        {{"2", "1", "F", "O", "IN", "OBJECT", "APP", "ADDR_T", "", "", ""}, "O", "IN", "APP.ADDR_T"},
        {{"1", "1", "P", "", "IN", "", "", "", "", "", ""}, "", "", ""},
    };
    for (const auto& c : cases) {
        const ArgumentTree::Cells cells = ArgumentTree::ArgumentCells(c.record);
        EXPECT_EQ(cells.argument, QString::fromLatin1(c.argument));
        EXPECT_EQ(cells.inOut, QString::fromLatin1(c.inOut));
        EXPECT_EQ(cells.type, QString::fromLatin1(c.type));
    }
}

TEST(ArgumentTree, PackageNodesPerSubprogramAndOverload)
{
    const QVector<ArgumentTree::Record> records = {
        {"1", "0", "F", "", "OUT", "NUMBER", "", "", "", "", ""},
        {"2", "1", "F", "X", "IN", "NUMBER", "", "", "", "", ""},
        {"1", "1", "P", "A", "IN", "NUMBER", "", "", "", "", ""},
        {"2", "2", "P", "B", "IN", "DATE", "", "", "", "", ""},
        // the second overload of P starts again at sequence 1
        {"1", "1", "P", "C", "IN", "VARCHAR2", "", "", "", "", ""},
    };
    const QVector<ArgumentTree::Row> rows = ArgumentTree::PackageTree(records);
    QStringList shape;
    for (const auto& r : rows)
        shape << (r.sort == ArgumentTree::Row::Node ? QStringLiteral("N%1 %2 %3").arg(r.number).arg(r.name, r.cells.argument)
                  : r.sort == ArgumentTree::Row::Separator ? QStringLiteral("-")
                                                           : QStringLiteral("  ") + r.cells.argument);
    EXPECT_EQ(shape, (QStringList{"N1 F [RETURN]", "  X", "-", "N2 P ", "  A", "  B", "-", "N3 P ", "  C"}));
    EXPECT_TRUE(rows[0].function);
    EXPECT_FALSE(rows[3].function);
    EXPECT_TRUE(ArgumentTree::PackageTree({}).isEmpty());
}

TEST(DdlScript, OptionsShapeTheScript)
{
    QStringList asked;
    const auto fetch = [&](const QString& owner, const QString& name, const QString& type, const QString& dep) {
        asked << name + u'/' + dep;
        if (dep.isEmpty())
            return QStringLiteral("CREATE SEQUENCE  \"%1\".\"%2\" (\"%1\".X)").arg(owner, name) + u' ' + type;
        return dep == QLatin1String("OBJECT_GRANT") ? QStringLiteral("  GRANT SELECT ON \"%1\".\"%2\" TO \"SCOTT\"").arg(owner, name)
                                                    : QString();
    };
    const QString all = DdlScript::Generate(QStringLiteral("APP"), QStringLiteral("S1\t \tS2\t"), QStringLiteral("SEQUENCE"), {}, fetch);
    EXPECT_EQ(all, QStringLiteral("-- //// APP.S1 //// \r\nCREATE SEQUENCE  \"APP\".\"S1\" (\"APP\".X) SEQUENCE\r\n"
                                  "-- OBJECT GRANTED TO\r\n  GRANT SELECT ON \"APP\".\"S1\" TO \"SCOTT\"\r\n\r\n"
                                  "-- //// APP.S2 //// \r\nCREATE SEQUENCE  \"APP\".\"S2\" (\"APP\".X) SEQUENCE\r\n"
                                  "-- OBJECT GRANTED TO\r\n  GRANT SELECT ON \"APP\".\"S2\" TO \"SCOTT\"\r\n\r\n"));
    EXPECT_EQ(asked.size(), 12);

    asked.clear();
    const DdlScript::Options noSchema{{"script_schema", 0}, {"script_comment", 0}, {"script_index", 0},
                                      {"script_constraint", 0}, {"script_refconstraint", 0}, {"script_trigger", 0}};
    EXPECT_EQ(DdlScript::Generate(QStringLiteral("APP"), QStringLiteral("S1"), QStringLiteral("SEQUENCE"), noSchema, fetch),
              QStringLiteral("CREATE SEQUENCE  \"S1\" (\"APP\".X) SEQUENCE\r\n  GRANT SELECT ON \"S1\" TO \"SCOTT\"\r\n\r\n"));
    EXPECT_EQ(asked, (QStringList{"S1/", "S1/OBJECT_GRANT"}));
    EXPECT_EQ(DdlScript::TransformStatement(QStringLiteral("STORAGE"), false),
              QStringLiteral("begin  dbms_metadata.set_transform_param(dbms_metadata.session_transform, 'STORAGE', FALSE);  end; "));
}

TEST(CompileRequest, SendsOneUnitInTheShownSchema)
{
    const QString header = QStringLiteral("-- PROCEDURE: HR.P\r\n");
    CompileRequest r = CompileRequest::Make(header + QStringLiteral("CREATE OR REPLACE PROCEDURE p IS\r\nBEGIN NULL; END;"), 1,
                                            QStringLiteral("HR"));
    EXPECT_TRUE(r.refusal.isEmpty());
    // sent as written: the schema is the session's current one for the compile
    EXPECT_EQ(r.statement, QStringLiteral("CREATE OR REPLACE PROCEDURE p IS\nBEGIN NULL; END;"));
    EXPECT_EQ(r.type, QStringLiteral("PROCEDURE"));
    EXPECT_EQ(r.name, QStringLiteral("P"));
    EXPECT_EQ(r.owner, QStringLiteral("HR"));

    r = CompileRequest::Make(QStringLiteral("Create or Replace  PACKAGE BODY APP.\"MyPkg\" IS\nEND;"), 1, QStringLiteral("HR"));
    EXPECT_EQ(r.statement, QStringLiteral("Create or Replace  PACKAGE BODY APP.\"MyPkg\" IS\nEND;"));
    EXPECT_EQ(r.type, QStringLiteral("PACKAGE BODY"));
    EXPECT_EQ(r.name, QStringLiteral("MyPkg"));
    EXPECT_EQ(r.owner, QStringLiteral("APP"));

    const QString two = QStringLiteral("-- PROCEDURE: HR.A\r\nCREATE OR REPLACE PROCEDURE a IS BEGIN NULL; END;\r\n\r\n"
                                       "-- PROCEDURE: HR.B\r\nCREATE OR REPLACE PROCEDURE b IS BEGIN NULL; END;\r\n");
    EXPECT_FALSE(CompileRequest::Make(two, 1, QStringLiteral("HR")).refusal.isEmpty());
    EXPECT_FALSE(CompileRequest::Make(header, 2, QStringLiteral("HR")).refusal.isEmpty());
    EXPECT_TRUE(CompileRequest::Make(QString(), 1, QStringLiteral("HR")).empty);
}

TEST(CompileRequest, ErrorLineToEditorLine)
{
    EXPECT_EQ(CompileRequest::EditorLine(QStringLiteral("3"), false, 0), 3);
    EXPECT_EQ(CompileRequest::EditorLine(QStringLiteral("1"), true, 2), 2);
    EXPECT_EQ(CompileRequest::EditorLine(QStringLiteral("x"), false, 5), 0);
}

TEST(ObjOtherQueries, RevokeQuotesEveryName)
{
    EXPECT_EQ(ObjOtherQueries::RevokeStatement(QStringLiteral("SELECT"), QStringLiteral("HR"), QStringLiteral("EMP"),
                                               QStringLiteral("SCOTT")),
              QStringLiteral("REVOKE SELECT ON \"HR\".\"EMP\" FROM \"SCOTT\""));
    EXPECT_EQ(ObjOtherQueries::RevokeAllScript({{"A", "EXECUTE"}, {"b\"x", "DEBUG"}, {"PUBLIC", "EXECUTE"}},
                                               QStringLiteral("HR"), QStringLiteral("My\"P")),
              QStringLiteral("REVOKE EXECUTE ON \"HR\".\"My\"\"P\" FROM \"A\";\r\nREVOKE DEBUG ON \"HR\".\"My\"\"P\" FROM \"b\"\"x\";\r\n"
                             "REVOKE EXECUTE ON \"HR\".\"My\"\"P\" FROM \"PUBLIC\";\r\n"));
}

TEST(ReferenceQueries, SortColumnAndDirection)
{
    EXPECT_TRUE(ReferenceQueries::References("A", "B", "VIEW").sql.endsWith(QStringLiteral("order by 1,2,3 ")));
    EXPECT_TRUE(ReferenceQueries::References("A", "B", "VIEW", 2, "DESC").sql.endsWith(QStringLiteral("order by 2 DESC, 1,3")));
    EXPECT_TRUE(ReferenceQueries::ReferencedBy("A", "B", "VIEW", 3, "ASC").sql.endsWith(QStringLiteral("order by 3 ASC, 1, 2")));
    // nothing but the two words reaches the text
    EXPECT_TRUE(ReferenceQueries::ReferencedBy("A", "B", "VIEW", 1, "; drop").sql.endsWith(QStringLiteral("order by 1 ASC, 2, 3")));
    EXPECT_EQ(ReferenceQueries::NextDirection("ASC"), QStringLiteral("DESC"));
    EXPECT_EQ(ReferenceQueries::NextDirection("DES"), QStringLiteral("ASC"));
    EXPECT_EQ(ReferenceQueries::NextDirection(""), QStringLiteral("ASC"));
}

TEST(ObjOtherKinds, TabsAndLayoutPerKind)
{
    EXPECT_EQ(ObjOtherKinds::Tabs(5), (QStringList{"Arguments", "Package Specification", "Package Body", "Grants", "Dependencies",
                                                  "Synonyms"}));
    EXPECT_EQ(ObjOtherKinds::Tabs(6), (QStringList{"Info", "Columns", "Code", "Dependencies"}));
    EXPECT_TRUE(ObjOtherKinds::Tabs(0).isEmpty());
    EXPECT_EQ(ObjOtherKinds::TypeWord(9), QStringLiteral("SYNONYM"));
    using M = ObjOtherKinds::Main;
    const struct {
        const char* key;
        int kind;
        bool error;
        bool toolbar;
        QStringList buttons;
        M main;
        bool errorList;
    } cases[] = {
        {"Arguments", 5, false, true, {"exp", "col"}, M::Grid, false},
        {"Arguments", 3, false, false, {}, M::Grid, false},
        {"Code", 6, true, true, {"compile", "Error", "sep04", "save"}, M::Editor, true},
        {"Package Body", 5, false, true, {"compile", "Error", "sep04", "save"}, M::Editor, false},
        {"Grants", 8, false, true, {"revoke", "revokeall", "sep01", "grant"}, M::Grid, false},
        {"Script", 9, false, true, {"prop", "copy"}, M::Editor, false},
        {"Dependencies", 4, false, false, {}, M::References, false},
        {"Info", 9, false, false, {}, M::SplitInfo, false},
        {"Info", 8, false, false, {}, M::Grid, false},
        {"General", 7, false, false, {}, M::Constraint, false},
        {"General", 3, false, false, {}, M::None, false},
    };
    for (const auto& c : cases) {
        const auto l = ObjOtherKinds::For(QString::fromLatin1(c.key), c.kind, c.error);
        EXPECT_EQ(l.toolbar, c.toolbar) << c.key;
        EXPECT_EQ(l.buttons, c.buttons) << c.key;
        EXPECT_EQ(l.main, c.main) << c.key;
        EXPECT_EQ(l.errorList, c.errorList) << c.key;
    }
}
