// The list query composer and the row mapper, checked as text and run on the demo instance.
#include "objects/ObjectListQuery.h"
#include "objects/ObjectListRow.h"
#include "common/FieldText.h"
#include "common/BindParameters.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraValue.h"

#include <QRegularExpression>

#include <algorithm>

#include <gtest/gtest.h>

namespace {
using Binds = QVector<QPair<QString, QString>>;

struct ComposeCase {
    int kind;
    int version;
    bool selector;
    const char* op;
    const char* text;
    const char* synTypes;
    const char* expectedSql; // whole text
    Binds binds;
};

const char* kTable = "SELECT T.TABLE_NAME, O.STATUS,O.CREATED, O.LAST_DDL_TIME, T.PARTITIONED  FROM ALL_TABLES T, ALL_OBJECTS O "
                     "WHERE T.OWNER = O.OWNER AND T.TABLE_NAME = O.OBJECT_NAME AND O.OBJECT_TYPE ='TABLE' AND T.OWNER =:OWNER";
const char* kSyn = "SELECT so.OBJECT_NAME,so.STATUS,so.CREATED, so.LAST_DDL_TIME, o.object_type FROM all_synonyms s, all_objects o, "
                   "all_objects so  WHERE s.table_owner = o.owner AND s.table_name = o.object_name  AND s.owner = so.owner AND "
                   "s.synonym_name = so.object_name  AND o.object_type NOT LIKE '%PARTITION' AND o.object_type <> 'PACKAGE BODY' "
                   "AND so.owner=:owner ";
const char* kLog = "SELECT m.log_table, o.STATUS, o.CREATED, o.LAST_DDL_TIME FROM all_OBJECTS o, %1 m  WHERE o.owner=:owner AND "
                   "o.owner=m.log_owner AND o.object_name = m.log_table ";
const char* kGeneral = "select OBJECT_NAME,STATUS,CREATED, LAST_DDL_TIME  from all_OBJECTS WHERE OBJECT_TYPE=:object_type  and owner=:owner ";

QString S(const char* a, const char* b = "") { return QString::fromLatin1(a) + QString::fromLatin1(b); }
} // namespace

TEST(ObjectListQuery, ComposesEachKindWithItsBinds)
{
    const Binds demo = {{"owner", "DEMO"}};
    const QList<ComposeCase> cases = {
        {0, 19, false, "", "", "", nullptr, demo},
        {0, 19, false, "LIKE", "EMP%", "", nullptr, {{"owner", "DEMO"}, {"obj_name_filter", "EMP%"}}},
        {7, 19, false, "", "", "", nullptr, demo},
        {1, 8, true, "=", "X", "", nullptr, {{"owner", "DEMO"}, {"obj_name_filter", "X"}}},
        {11, 19, false, "LIKE", "EMP%", "", nullptr, {{"owner", "DEMO"}, {"obj_name_filter", "EMP%"}}},
        {11, 0, false, "", "", "", nullptr, demo},
        {10, 8, false, "", "", "", nullptr, demo},
        {10, 19, false, "", "", "", nullptr, {{"owner", "DEMO"}, {"object_type", "MATERIALIZED VIEW"}}},
        {9, 19, true, "", "", "", nullptr, demo},
        {9, 19, false, "", "", "%", nullptr, demo},
        {9, 19, false, "NOT LIKE", "A%", " 'TABLE', 'VIEW', JAVA CLASS", nullptr,
         {{"owner", "DEMO"}, {"syn_type1", "TABLE"}, {"syn_type2", "VIEW"}, {"syn_type3", "JAVA CLASS"}, {"obj_name_filter", "A%"}}},
        {3, 19, false, "LIKE", "O'BRIEN%", "", nullptr,
         {{"owner", "DEMO"}, {"object_type", "PROCEDURE"}, {"obj_name_filter", "O'BRIEN%"}}},
        // An operator the composer does not know adds no condition.
        {8, 19, false, "; DROP TABLE X", "Y", "", nullptr, {{"owner", "DEMO"}, {"object_type", "SEQUENCE"}}},
    };
    const QStringList expected = {
        S(kTable, " order by t.table_name "),
        S(kTable, " AND T.TABLE_NAME LIKE :obj_name_filter  order by t.table_name "),
        S("select constraint_name,status,LAST_CHANGE,LAST_CHANGE  from all_constraints where owner=:owner  order by constraint_name"),
        S("SELECT T.INDEX_NAME, O.STATUS,O.CREATED, O.LAST_DDL_TIME, T.PARTITIONED FROM all_indexes T, ALL_OBJECTS O WHERE "
          "T.OWNER = O.OWNER AND T.INDEX_NAME = O.OBJECT_NAME AND O.OBJECT_TYPE ='INDEX' AND T.OWNER =:OWNER  AND T.INDEX_NAME = "
          ":obj_name_filter  order by t.index_NAME"),
        QString::fromLatin1(kLog).arg("all_mview_logs") + " AND m.master LIKE :obj_name_filter  ORDER BY m.master",
        QString::fromLatin1(kLog).arg("ALL_SNAPSHOT_LOGS") + " ORDER BY m.master",
        S("SELECT o.OBJECT_NAME,o.STATUS,o.CREATED, o.LAST_DDL_TIME FROM all_objects o, all_mviews m  WHERE o.owner = :owner and "
          "o.owner = m.owner AND o.object_name = m.container_name AND o.object_type = 'TABLE' order by o.object_name"),
        S(kGeneral, " order by object_name "),
        S(kSyn, " AND o.object_type in ('TABLE','VIEW','FUNCTION','PROCEDURE','PACKAGE')  ORDER BY so.OBJECT_NAME "),
        S(kSyn, " ORDER BY so.OBJECT_NAME "),
        S(kSyn, " AND o.object_type IN (:syn_type1, :syn_type2, :syn_type3)  AND so.object_name NOT LIKE :obj_name_filter "
                " ORDER BY so.OBJECT_NAME "),
        S(kGeneral, " AND object_name LIKE :obj_name_filter  order by object_name "),
        S(kGeneral, " order by object_name "),
    };
    ASSERT_EQ(cases.size(), expected.size());
    for (int i = 0; i < cases.size(); ++i) {
        const ComposeCase& c = cases[i];
        ObjectListQuery::Request r;
        r.kind = c.kind;
        r.majorVersion = c.version;
        r.selectorLayout = c.selector;
        r.schema = "DEMO";
        r.filterOp = c.op;
        r.filterText = c.text;
        r.synonymTypes = c.synTypes;
        const ObjectListQuery q = ObjectListQuery::Compose(r);
        EXPECT_EQ(q.sql, expected[i]) << "case " << i;
        EXPECT_EQ(q.binds, c.binds) << "case " << i;
        EXPECT_FALSE(q.sql.contains("EMP%") || q.sql.contains("BRIEN") || q.sql.contains("DROP")) << "case " << i;
    }
}

TEST(ObjectListQuery, MapsRowsToPicturesTagsAndGhosting)
{
    struct Case {
        int kind;
        QStringList columns;
        int icon;
        bool ghosted;
        QString target;
    };
    const QList<Case> cases = {
        {0, {"EMP", "VALID", "2024-01-01", "2024-02-01", "NO"}, 1, false, ""},
        {0, {"BIG", "VALID", "", "", "YES"}, ObjectListRow::kPartitioned, false, ""},
        {1, {"IX", "INVALID", "", "", "YES"}, ObjectListRow::kInvalid, true, ""},
        {2, {"V", "INVALID", "", ""}, ObjectListRow::kInvalid, true, ""},
        {7, {"C1", "DISABLED", "", ""}, ObjectListRow::kInvalid, true, ""},
        {9, {"S1", "VALID", "", "", "VIEW"}, 3, false, "VIEW"},
        {9, {"S2", "VALID", "", "", "FUNCTION"}, 5, false, "FUNCTION"},
        // An unusual target gets the generic picture and keeps its type.
        {9, {"S3", "VALID", "", "", "JAVA CLASS"}, ObjectListRow::kGenericObject, false, "JAVA CLASS"},
        {10, {"MV", "VALID", "", ""}, 18, false, ""},
        {12, {"T", "VALID", "", ""}, 21, false, ""},
    };
    for (const Case& c : cases) {
        const ObjectListRow r = ObjectListRow::Map(c.kind, c.columns);
        EXPECT_EQ(r.name, c.columns[0]);
        EXPECT_EQ(r.icon, c.icon) << c.columns[0].toStdString();
        EXPECT_EQ(r.ghosted, c.ghosted) << c.columns[0].toStdString();
        EXPECT_EQ(r.targetType, c.target);
        EXPECT_EQ(r.tag, c.columns[2] + "\t" + c.columns[3]);
    }
    EXPECT_EQ(ObjectListRow::GetKindIcon(11), 19);
    EXPECT_EQ(ObjectListRow::GetKindIcon(13), 0);
    EXPECT_EQ(ObjectListRow::GetKindIcon(-1), 0);
}

TEST(ObjectListQuery, EveryKindRunsOnTheDemoInstance)
{
    auto db = OraSession::Create()->OpenDatabase("DEMO", "demo/demo");
    const auto names = [&](int kind, int version, const QString& schema, const QString& op = {}, const QString& text = {}) {
        ObjectListQuery::Request r;
        r.kind = kind;
        r.majorVersion = version;
        r.schema = schema;
        r.filterOp = op;
        r.filterText = text;
        r.synonymTypes = "%";
        const ObjectListQuery q = ObjectListQuery::Compose(r);
        for (const auto& b : q.binds)
            RebindParameter(db, b.first, OraValue(b.second), 1);
        QStringList out;
        auto dyn = db->CreateDynaset(q.sql, 0);
        while (!dyn->IsEOF()) {
            QStringList cols;
            for (int c = 0; c < dyn->Fields().Count(); ++c)
                cols << GetFieldText(*dyn, c);
            const ObjectListRow row = ObjectListRow::Map(kind, cols);
            out << row.name + (row.targetType.isEmpty() ? QString() : ":" + row.targetType);
            dyn->MoveNext();
        }
        return out;
    };
    for (int kind = 0; kind <= 12; ++kind)
        for (int version : {0, 19})
            EXPECT_NO_THROW(names(kind, version, "DEMO")) << kind << " " << version;
    EXPECT_EQ(names(0, 19, "DEMO"), QStringList({"AUDIT_LOG", "CONTACTS", "CONTACT_NOTES_NT", "DEPARTMENTS", "EMPLOYEES", "LOGIN_EVENTS", "ORDERS_BY_COUNTRY", "SALES"}));
    EXPECT_EQ(names(0, 19, "DEMO", "LIKE", "EMP%"), QStringList({"EMPLOYEES"}));
    EXPECT_EQ(names(0, 19, "DEMO", "LIKE", "O'BRIEN%"), QStringList());
    // Every index, the keys' too: each key's index is an object of its own.
    QStringList indexes;
    for (auto dyn = db->CreateDynaset("SELECT INDEX_NAME FROM ALL_INDEXES WHERE OWNER = 'DEMO' ORDER BY 1", 0); !dyn->IsEOF();
         dyn->MoveNext())
        indexes << GetFieldText(*dyn, 0);
    EXPECT_EQ(names(1, 19, "DEMO"), indexes);
    EXPECT_TRUE(indexes.contains("EMP_DEPT_IX") && indexes.contains("EMP_NAME_IX")) << indexes.join(',').toStdString();
    EXPECT_GT(indexes.size(), 2);
    EXPECT_EQ(names(9, 19, "DEMO"), QStringList({"DEPT_SUM:FUNCTION", "EMP:TABLE", "STAFF:VIEW"}));
    EXPECT_EQ(names(8, 19, "DEMO"), QStringList({"AUDIT_SEQ", "EMP_SEQ"}));
    EXPECT_EQ(names(2, 19, "DEMO"), QStringList({"EMP_DETAILS"}));
    // The seed's keys are unnamed: the server names them SYS_C and seven digits.
    const QStringList constraints = names(7, 19, "DEMO");
    EXPECT_TRUE(std::any_of(constraints.begin(), constraints.end(),
                            [](const QString& n) { return QRegularExpression(QStringLiteral("^SYS_C\\d{7}$")).match(n).hasMatch(); }))
        << constraints.join(' ').toStdString();
    EXPECT_TRUE(names(0, 19, "NOBODY").isEmpty());
    EXPECT_EQ(names(0, 19, "SYSTEM"), QStringList({"HELP_NOTES"}));
}
