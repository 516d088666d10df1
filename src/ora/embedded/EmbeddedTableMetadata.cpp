#include "ora/embedded/EmbeddedTableMetadata.h"
#include "ora/embedded/EmbeddedTempTables.h"

#include "ora/embedded/EmbeddedIndexDdl.h"
#include "ora/embedded/EmbeddedSql.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVector>

namespace {
using Transforms = QHash<QString, bool>;

QString Q(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

bool TransformOn(const Transforms& t, const char* param, bool unset)
{
    return t.value(QLatin1String(param), unset);
}

QVector<QStringList> MetaRows(sqlite3* db, const char* sql, const QStringList& binds)
{
    return EmbeddedSql::Rows(db, QString::fromLatin1(sql), binds);
}

QString Or(const QString& value, const char* fallback)
{
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

// The segment's values, in the order of SegmentColumns.
struct Segment {
    QString pctFree, pctUsed, iniTrans, maxTrans, initial, next, minExtents, maxExtents, pctIncrease, freelists, groups, bufferPool,
        logging, tablespace;
};

// The segment columns of ALL_TABLES; the partition view names its extents in the singular, an
// index has no PCT_USED.
const char* kSegmentColumns = "PCT_FREE, PCT_USED, INI_TRANS, MAX_TRANS, INITIAL_EXTENT, NEXT_EXTENT, MIN_EXTENTS, MAX_EXTENTS,"
                              " PCT_INCREASE, FREELISTS, FREELIST_GROUPS, BUFFER_POOL, LOGGING, TABLESPACE_NAME";
const char* kPartitionSegmentColumns = "PCT_FREE, PCT_USED, INI_TRANS, MAX_TRANS, INITIAL_EXTENT, NEXT_EXTENT, MIN_EXTENT, MAX_EXTENT,"
                                       " PCT_INCREASE, FREELISTS, FREELIST_GROUPS, BUFFER_POOL, LOGGING, TABLESPACE_NAME";
const char* kIndexSegmentColumns = "PCT_FREE, NULL, INI_TRANS, MAX_TRANS, INITIAL_EXTENT, NEXT_EXTENT, MIN_EXTENTS, MAX_EXTENTS,"
                                   " PCT_INCREASE, FREELISTS, FREELIST_GROUPS, BUFFER_POOL, LOGGING, TABLESPACE_NAME";

Segment SegmentOf(const QStringList& r, int at)
{
    return {r.value(at),     r.value(at + 1), r.value(at + 2),  r.value(at + 3),  r.value(at + 4),
            r.value(at + 5), r.value(at + 6), r.value(at + 7),  r.value(at + 8),  r.value(at + 9),
            r.value(at + 10), r.value(at + 11), r.value(at + 12), r.value(at + 13)};
}

QString StorageText(const Segment& s)
{
    QString text = QStringLiteral("\n  STORAGE(");
    if (!s.initial.isEmpty() && s.initial != QLatin1String("DEFAULT"))
        text += QStringLiteral("INITIAL %1 NEXT %2 MINEXTENTS %3 MAXEXTENTS %4\n  PCTINCREASE %5 FREELISTS %6 FREELIST GROUPS %7")
                    .arg(s.initial, Or(s.next, "1048576"), Or(s.minExtents, "1"), Or(s.maxExtents, "2147483645"),
                         Or(s.pctIncrease, "0"), Or(s.freelists, "1"), Or(s.groups, "1"));
    return text + QStringLiteral("\n  BUFFER_POOL %1 FLASH_CACHE DEFAULT CELL_FLASH_CACHE DEFAULT)").arg(Or(s.bufferPool, "DEFAULT"));
}

// The table's (or a partition's) physical clause; empty without SEGMENT_ATTRIBUTES.
QString TableSegment(const Segment& s, const Transforms& t, bool created)
{
    if (!TransformOn(t, "SEGMENT_ATTRIBUTES", true))
        return QString();
    QString text = created ? QStringLiteral(" SEGMENT CREATION IMMEDIATE ") : QString();
    text += QStringLiteral("\n  PCTFREE %1 PCTUSED %2 INITRANS %3 MAXTRANS %4 ")
                .arg(Or(s.pctFree, "10"), Or(s.pctUsed, "40"), Or(s.iniTrans, "1"), Or(s.maxTrans, "255"));
    text += s.logging == QLatin1String("NO") ? QStringLiteral("\n NOCOMPRESS NOLOGGING") : QStringLiteral("\n NOCOMPRESS LOGGING");
    if (TransformOn(t, "STORAGE", true))
        text += StorageText(s);
    if (TransformOn(t, "TABLESPACE", true) && !s.tablespace.isEmpty())
        text += QStringLiteral("\n  TABLESPACE %1 ").arg(Q(s.tablespace));
    return text;
}

// The LOB storage clause of each LOB column, after the table's physical clause. The instance
// keeps no attributes of its own per LOB: each is a SecureFile in the table's tablespace and
// logging, stored in row, 8K chunks, not cached, with the segment's default extents.
QString LobClauses(sqlite3* db, const QString& owner, const QString& table, const Segment& s, const Transforms& t)
{
    const bool segment = TransformOn(t, "SEGMENT_ATTRIBUTES", true);
    QString text;
    for (const QStringList& c : MetaRows(db, "SELECT COLUMN_NAME FROM temp.\"ALL_TAB_COLUMNS\" WHERE OWNER = ?1"
                                             " AND TABLE_NAME = tvk_name(?2) AND DATA_TYPE IN ('CLOB', 'BLOB', 'NCLOB')"
                                             " ORDER BY COLUMN_ID", {owner, table})) {
        text += QStringLiteral("\n LOB (%1) STORE AS SECUREFILE (\n  ").arg(Q(c[0]));
        if (segment && TransformOn(t, "TABLESPACE", true) && !s.tablespace.isEmpty())
            text += QStringLiteral("TABLESPACE %1 ").arg(Q(s.tablespace));
        text += QStringLiteral("ENABLE STORAGE IN ROW CHUNK 8192\n  NOCACHE ");
        if (segment)
            text += s.logging == QLatin1String("NO") ? QStringLiteral("NOLOGGING ") : QStringLiteral("LOGGING ");
        text += QStringLiteral(" NOCOMPRESS  KEEP_DUPLICATES ");
        if (segment && TransformOn(t, "STORAGE", true))
            text += QStringLiteral("\n  STORAGE(INITIAL 106496 NEXT 1048576 MINEXTENTS 1 MAXEXTENTS 2147483645\n  PCTINCREASE 0"
                                   "\n  BUFFER_POOL %1 FLASH_CACHE DEFAULT CELL_FLASH_CACHE DEFAULT)")
                        .arg(Or(s.bufferPool, "DEFAULT"));
        text += QStringLiteral(") ");
    }
    return text;
}

// A key's index attributes after USING INDEX.
QString IndexSegment(sqlite3* db, const QString& owner, const QString& index, const Transforms& t)
{
    if (index.isEmpty() || !TransformOn(t, "SEGMENT_ATTRIBUTES", true))
        return QString();
    const auto rows = MetaRows(db, (QStringLiteral("SELECT ") + QLatin1String(kIndexSegmentColumns)
                                    + QStringLiteral(" FROM temp.\"ALL_INDEXES\" WHERE OWNER = ?1 AND INDEX_NAME = tvk_name(?2)"))
                                       .toLatin1()
                                       .constData(),
                               {owner, index});
    if (rows.isEmpty())
        return QString();
    const Segment s = SegmentOf(rows[0], 0);
    QString text = QStringLiteral(" PCTFREE %1 INITRANS %2 MAXTRANS %3 COMPUTE STATISTICS ")
                       .arg(Or(s.pctFree, "10"), Or(s.iniTrans, "2"), Or(s.maxTrans, "255"));
    if (TransformOn(t, "STORAGE", true))
        text += StorageText(s);
    if (TransformOn(t, "TABLESPACE", true) && !s.tablespace.isEmpty())
        text += QStringLiteral("\n  TABLESPACE %1 ").arg(Q(s.tablespace));
    return text;
}

QString TypeText(const QStringList& c)
{
    // DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, CHAR_LENGTH, CHAR_USED
    const QString& type = c[0];
    if (type == QLatin1String("NUMBER")) {
        if (c[2].isEmpty() && c[3].isEmpty())
            return type;
        if (c[2].isEmpty())
            return QStringLiteral("NUMBER(*,%1)").arg(c[3]);
        return QStringLiteral("NUMBER(%1,%2)").arg(c[2], Or(c[3], "0"));
    }
    if (type == QLatin1String("VARCHAR2") || type == QLatin1String("CHAR") || type == QLatin1String("NVARCHAR2")
        || type == QLatin1String("NCHAR"))
        return QStringLiteral("%1(%2%3)").arg(type, Or(c[4], "1"), c[5] == QLatin1String("C") ? QStringLiteral(" CHAR") : QString());
    if (type == QLatin1String("RAW"))
        return QStringLiteral("RAW(%1)").arg(c[1]);
    if (type == QLatin1String("FLOAT") && !c[2].isEmpty())
        return QStringLiteral("FLOAT(%1)").arg(c[2]);
    return type;
}

QStringList ConsColumns(sqlite3* db, const QString& owner, const QString& constraint)
{
    QStringList out;
    for (const QStringList& r : MetaRows(db, "SELECT COLUMN_NAME FROM temp.\"ALL_CONS_COLUMNS\" WHERE OWNER = ?1 AND CONSTRAINT_NAME = ?2"
                                             " ORDER BY POSITION", {owner, constraint}))
        out << Q(r[0]);
    return out;
}

struct Constraint {
    QString name, type, condition, rOwner, rName, deleteRule, status, generated, indexOwner, indexName;
    QString deferrable, deferred, validated, rely, table;
    bool Named() const { return generated != QLatin1String("GENERATED NAME"); }
    bool Enabled() const { return status != QLatin1String("DISABLED"); }
};

const char* kConstraintColumns = "SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE, SEARCH_CONDITION, R_OWNER, R_CONSTRAINT_NAME, DELETE_RULE,"
                                 " STATUS, GENERATED, INDEX_OWNER, INDEX_NAME, \"DEFERRABLE\", \"DEFERRED\", VALIDATED, RELY, TABLE_NAME"
                                 " FROM temp.\"ALL_CONSTRAINTS\"";

QVector<Constraint> ConstraintRows(sqlite3* db, const QString& where, const QStringList& binds)
{
    QVector<Constraint> out;
    for (const QStringList& r : MetaRows(db, (QLatin1String(kConstraintColumns) + QStringLiteral(" WHERE ") + where).toLatin1().constData(), binds))
        out.push_back({r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10], r[11], r[12], r[13], r[14]});
    return out;
}

QVector<Constraint> Constraints(sqlite3* db, const QString& owner, const QString& table)
{
    return ConstraintRows(db, QStringLiteral("OWNER = ?1 AND TABLE_NAME = tvk_name(?2)"), {owner, table});
}

// A single column's NOT NULL check: shown on the column, not as a constraint.
QString NotNullColumn(const Constraint& c)
{
    static const QRegularExpression notNull(QStringLiteral("^\"([^\"]+)\" IS NOT NULL$"));
    if (c.type != QLatin1String("C"))
        return QString();
    const auto m = notNull.match(c.condition.trimmed());
    return m.hasMatch() ? m.captured(1) : QString();
}

// RELY, then ENABLE or DISABLE, with the validation that is not the state's own.
QString State(const Constraint& c)
{
    QString out = c.rely == QLatin1String("RELY") ? QStringLiteral(" RELY") : QString();
    if (c.Enabled())
        return out + QStringLiteral(" ENABLE") + (c.validated == QLatin1String("NOT VALIDATED") ? QStringLiteral(" NOVALIDATE") : QString());
    return out + QStringLiteral(" DISABLE") + (c.validated == QLatin1String("VALIDATED") ? QStringLiteral(" VALIDATE") : QString());
}

QString Deferral(const Constraint& c)
{
    if (c.deferrable != QLatin1String("DEFERRABLE"))
        return QString();
    return c.deferred == QLatin1String("DEFERRED") ? QStringLiteral(" DEFERRABLE INITIALLY DEFERRED") : QStringLiteral(" DEFERRABLE");
}

// The constraint's clause after its optional name: CHECK (...), PRIMARY KEY (...) ..., FOREIGN KEY (...) REFERENCES ...
QString ConstraintBody(sqlite3* db, const QString& owner, const Constraint& c, const Transforms& t)
{
    const QString cols = ConsColumns(db, owner, c.name).join(QStringLiteral(", "));
    if (c.type == QLatin1String("C"))
        return QStringLiteral("CHECK (%1)").arg(c.condition) + Deferral(c) + State(c);
    if (c.type == QLatin1String("P") || c.type == QLatin1String("U")) {
        const QString head = QStringLiteral("%1 (%2)").arg(c.type == QLatin1String("P") ? QStringLiteral("PRIMARY KEY") : QStringLiteral("UNIQUE"), cols)
                             + Deferral(c);
        if (c.indexName.isEmpty())
            return head + State(c); // disabled, it has no index
        return head + QStringLiteral("\n  USING INDEX") + IndexSegment(db, c.indexOwner.isEmpty() ? owner : c.indexOwner, c.indexName, t)
               + (TransformOn(t, "SEGMENT_ATTRIBUTES", true) ? QString() : QStringLiteral(" ")) + State(c);
    }
    // a foreign key: the key it refers to, by its own table and columns
    const auto ref = MetaRows(db, "SELECT TABLE_NAME FROM temp.\"ALL_CONSTRAINTS\" WHERE OWNER = ?1 AND CONSTRAINT_NAME = ?2",
                              {c.rOwner, c.rName});
    QString text = QStringLiteral("FOREIGN KEY (%1)\n\t  REFERENCES %2.%3 (%4)")
                       .arg(cols, Q(c.rOwner), Q(ref.value(0).value(0)), ConsColumns(db, c.rOwner, c.rName).join(QStringLiteral(", ")));
    if (c.deleteRule == QLatin1String("CASCADE"))
        text += QStringLiteral(" ON DELETE CASCADE");
    else if (c.deleteRule == QLatin1String("SET NULL"))
        text += QStringLiteral(" ON DELETE SET NULL");
    return text + Deferral(c) + State(c);
}

QString Terminated(const QString& ddl, const Transforms& t)
{
    return TransformOn(t, "SQLTERMINATOR", false) ? ddl + u';' : ddl;
}

// The partition clause of a partitioned table, its partitions and subpartitions.
QString PartitionClause(sqlite3* db, const QString& owner, const QString& table, const Transforms& t)
{
    const auto part = MetaRows(db, "SELECT PARTITIONING_TYPE, SUBPARTITIONING_TYPE FROM temp.\"ALL_PART_TABLES\" WHERE OWNER = ?1"
                                   " AND TABLE_NAME = tvk_name(?2)", {owner, table});
    if (part.isEmpty())
        return QString();
    const auto keys = [&](const char* view) {
        QStringList out;
        for (const QStringList& r : MetaRows(db, (QStringLiteral("SELECT COLUMN_NAME FROM temp.\"%1\" WHERE OWNER = ?1 AND NAME = tvk_name(?2)"
                                                                 " AND OBJECT_TYPE = 'TABLE' ORDER BY COLUMN_POSITION").arg(QLatin1String(view)))
                                                     .toLatin1()
                                                     .constData(),
                                             {owner, table}))
            out << Q(r[0]);
        return out.join(QStringLiteral(", "));
    };
    const QString type = part[0][0], subType = part[0][1];
    const bool sub = !subType.isEmpty() && subType != QLatin1String("NONE");
    QString text = QStringLiteral("\n  PARTITION BY %1 (%2) ").arg(type, keys("ALL_PART_KEY_COLUMNS"));
    if (sub)
        text += QStringLiteral("\n  SUBPARTITION BY %1 (%2) ").arg(subType, keys("ALL_SUBPART_KEY_COLUMNS"));
    const auto values = [](const QString& kind, const QString& high) {
        if (kind == QLatin1String("RANGE"))
            return QStringLiteral(" VALUES LESS THAN (%1)").arg(high);
        if (kind == QLatin1String("LIST"))
            return QStringLiteral(" VALUES (%1)").arg(high);
        return QString();
    };
    QStringList partitions;
    for (const QStringList& p : MetaRows(db, (QStringLiteral("SELECT PARTITION_NAME, HIGH_VALUE, ") + QLatin1String(kPartitionSegmentColumns)
                                              + QStringLiteral(" FROM temp.\"ALL_TAB_PARTITIONS\" WHERE TABLE_OWNER = ?1"
                                                               " AND TABLE_NAME = tvk_name(?2) ORDER BY PARTITION_POSITION"))
                                                 .toLatin1()
                                                 .constData(),
                                         {owner, table})) {
        QString entry = QStringLiteral("PARTITION %1 %2").arg(Q(p[0]), values(type, p[1]));
        entry += TableSegment(SegmentOf(p, 2), t, true);
        if (sub) {
            QStringList subs;
            for (const QStringList& s : MetaRows(db, "SELECT SUBPARTITION_NAME, HIGH_VALUE, TABLESPACE_NAME FROM temp.\"ALL_TAB_SUBPARTITIONS\""
                                                     " WHERE TABLE_OWNER = ?1 AND TABLE_NAME = tvk_name(?2) AND PARTITION_NAME = ?3"
                                                     " ORDER BY SUBPARTITION_POSITION", {owner, table, p[0]})) {
                QString one = QStringLiteral("SUBPARTITION %1 %2").arg(Q(s[0]), values(subType, s[1]));
                if (TransformOn(t, "SEGMENT_ATTRIBUTES", true) && TransformOn(t, "TABLESPACE", true) && !s[2].isEmpty())
                    one += QStringLiteral("\n  TABLESPACE %1 ").arg(Q(s[2]));
                subs << one + QStringLiteral("\n NOCOMPRESS ");
            }
            if (!subs.isEmpty())
                entry += QStringLiteral("\n ( ") + subs.join(QStringLiteral(", \n  ")) + QStringLiteral(")");
        }
        partitions << entry;
    }
    return text + QStringLiteral("\n (") + partitions.join(QStringLiteral(" , \n ")) + QStringLiteral(" ) ");
}

QString TriggerText(sqlite3* db, const QStringList& r, const QString& owner, const Transforms& t)
{
    // OWNER, TRIGGER_NAME, DESCRIPTION, WHEN_CLAUSE, TRIGGER_BODY, STATUS
    QString description = r[2];
    // the description names the trigger first; the DDL writes it with its owner
    const int nameEnd = int(description.indexOf(QRegularExpression(QStringLiteral("\\s"))));
    description = QStringLiteral("%1.%2 ").arg(Q(owner), Q(r[1])) + (nameEnd < 0 ? QString() : description.mid(nameEnd));
    QString text = QStringLiteral("\n  CREATE OR REPLACE EDITIONABLE TRIGGER ") + description;
    if (!r[3].isEmpty())
        text += QStringLiteral(" WHEN (%1) ").arg(r[3]);
    text += r[4];
    const bool terminator = TransformOn(t, "SQLTERMINATOR", false);
    if (terminator)
        text += QStringLiteral("\n/");
    text += QStringLiteral("\nALTER TRIGGER %1.%2 %3").arg(Q(owner), Q(r[1]), r[5] == QLatin1String("DISABLED") ? QStringLiteral("DISABLE")
                                                                                                             : QStringLiteral("ENABLE"));
    return terminator ? text + u';' : text;
}

// CONSTRAINT: primary, unique, NOT NULL and CHECK constraints; REF_CONSTRAINT: foreign keys.
bool OfKind(const Constraint& c, bool referential)
{
    if (referential)
        return c.type == QLatin1String("R");
    return c.type == QLatin1String("C") || c.type == QLatin1String("P") || c.type == QLatin1String("U");
}

// The ALTER TABLE that makes the constraint on its table.
QString AlterStatement(sqlite3* db, const QString& owner, const Constraint& c, const Transforms& t)
{
    const QString head = QStringLiteral("\n  ALTER TABLE %1.%2 ").arg(Q(owner), Q(c.table));
    const QString column = NotNullColumn(c);
    if (!column.isEmpty())
        return Terminated(head + QStringLiteral("MODIFY (%1 ").arg(Q(column)) + (c.Named() ? QStringLiteral("CONSTRAINT %1 ").arg(Q(c.name)) : QString())
                              + QStringLiteral("NOT NULL%1)").arg(State(c)),
                          t);
    return Terminated(head + QStringLiteral("ADD ") + (c.Named() ? QStringLiteral("CONSTRAINT %1 ").arg(Q(c.name)) : QString())
                          + ConstraintBody(db, owner, c, t),
                      t);
}

const char* kTriggerColumns = "SELECT OWNER, TRIGGER_NAME, DESCRIPTION, WHEN_CLAUSE, TRIGGER_BODY, STATUS FROM temp.\"ALL_TRIGGERS\"";
} // namespace

QString EmbeddedTableMetadata::Ddl(sqlite3* db, const QString& owner, const QString& name, const Transforms& t)
{
    const auto table = MetaRows(db, (QStringLiteral("SELECT TABLE_NAME, PARTITIONED, ") + QLatin1String(kSegmentColumns)
                                     + QStringLiteral(" FROM temp.\"ALL_TABLES\" WHERE OWNER = ?1 AND TABLE_NAME = tvk_name(?2)"))
                                        .toLatin1()
                                        .constData(),
                                {owner, name});
    if (table.isEmpty())
        return QString();
    const QString tableName = table[0][0];
    const QVector<Constraint> constraints = Constraints(db, owner, tableName);
    QHash<QString, const Constraint*> notNull;
    for (const Constraint& c : constraints) {
        const QString column = NotNullColumn(c);
        if (!column.isEmpty())
            notNull.insert(column, &c);
    }
    QStringList lines;
    for (const QStringList& c : MetaRows(db, "SELECT COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, CHAR_LENGTH,"
                                             " CHAR_USED, DATA_DEFAULT, HIDDEN_COLUMN FROM temp.\"ALL_TAB_COLS\" WHERE OWNER = ?1"
                                             " AND TABLE_NAME = tvk_name(?2) ORDER BY COLUMN_ID IS NULL, COLUMN_ID", {owner, tableName})) {
        QString line = Q(c[0]) + u' ' + TypeText(c.mid(1, 6));
        if (c[8] == QLatin1String("YES"))
            line += QStringLiteral(" INVISIBLE");
        if (!c[7].trimmed().isEmpty())
            line += QStringLiteral(" DEFAULT ") + c[7].trimmed();
        if (const Constraint* n = notNull.value(c[0]))
            line += (n->Named() ? QStringLiteral(" CONSTRAINT %1").arg(Q(n->name)) : QString()) + QStringLiteral(" NOT NULL") + State(*n);
        lines << line;
    }
    // the table's constraints follow its columns, referential ones last
    for (const bool referential : {false, true})
        for (const Constraint& c : constraints) {
            if ((c.type == QLatin1String("R")) != referential || notNull.contains(NotNullColumn(c)))
                continue;
            if (c.type != QLatin1String("C") && c.type != QLatin1String("P") && c.type != QLatin1String("U") && c.type != QLatin1String("R"))
                continue;
            lines << (c.Named() ? QStringLiteral(" CONSTRAINT %1 ").arg(Q(c.name)) : QStringLiteral(" ")) + ConstraintBody(db, owner, c, t);
        }
    // A temporary table has no segment of its own to describe.
    if (const QString onCommit = EmbeddedTempTables::OnCommitClause(db, owner, tableName); !onCommit.isEmpty())
        return Terminated(QStringLiteral("\n  CREATE GLOBAL TEMPORARY TABLE %1.%2 \n   (\t").arg(Q(owner), Q(tableName))
                              + lines.join(QStringLiteral(", \n\t")) + QStringLiteral("\n   ) ") + onCommit + u' ',
                          t);
    QString ddl = QStringLiteral("\n  CREATE TABLE %1.%2 \n   (\t").arg(Q(owner), Q(tableName)) + lines.join(QStringLiteral(", \n\t"))
                  + QStringLiteral("\n   )");
    const bool partitioned = table[0][1] == QLatin1String("YES");
    if (partitioned) {
        // the table's own attributes are its partitions' defaults
        const auto d = MetaRows(db, "SELECT DEF_PCT_FREE, DEF_PCT_USED, DEF_INI_TRANS, DEF_MAX_TRANS, DEF_INITIAL_EXTENT, DEF_NEXT_EXTENT,"
                                    " DEF_MIN_EXTENTS, DEF_MAX_EXTENTS, DEF_PCT_INCREASE, DEF_FREELISTS, DEF_FREELIST_GROUPS,"
                                    " DEF_BUFFER_POOL, DEF_LOGGING, DEF_TABLESPACE_NAME FROM temp.\"ALL_PART_TABLES\""
                                    " WHERE OWNER = ?1 AND TABLE_NAME = tvk_name(?2)", {owner, tableName});
        const Segment defaults = SegmentOf(d.value(0), 0);
        ddl += u' ' + TableSegment(defaults, t, false);
        ddl += LobClauses(db, owner, tableName, defaults, t);
        ddl += PartitionClause(db, owner, tableName, t);
    } else {
        const Segment own = SegmentOf(table[0], 2);
        const QString segment = TableSegment(own, t, true);
        ddl += segment.isEmpty() ? QStringLiteral(" ") : segment;
        ddl += LobClauses(db, owner, tableName, own, t);
    }
    return Terminated(ddl, t);
}

QString EmbeddedTableMetadata::Dependent(sqlite3* db, const QString& owner, const QString& table, const QString& dependent,
                                         const Transforms& t)
{
    const auto found = MetaRows(db, "SELECT TABLE_NAME FROM temp.\"ALL_TABLES\" WHERE OWNER = ?1 AND TABLE_NAME = tvk_name(?2)",
                                {owner, table});
    if (found.isEmpty())
        return QString();
    const QString name = found[0][0];
    QString out;
    if (dependent == QLatin1String("INDEX")) {
        for (const QStringList& r : MetaRows(db, "SELECT OWNER, INDEX_NAME FROM temp.\"ALL_INDEXES\" WHERE TABLE_OWNER = ?1"
                                                 " AND TABLE_NAME = tvk_name(?2) ORDER BY INDEX_NAME", {owner, name}))
            out += EmbeddedIndexDdl::Ddl(db, r[0], r[1], t);
    } else if (dependent == QLatin1String("CONSTRAINT") || dependent == QLatin1String("REF_CONSTRAINT")) {
        const bool referential = dependent == QLatin1String("REF_CONSTRAINT");
        for (const Constraint& c : Constraints(db, owner, name))
            if (OfKind(c, referential))
                out += AlterStatement(db, owner, c, t);
    } else if (dependent == QLatin1String("TRIGGER")) {
        for (const QStringList& r : MetaRows(db, (QLatin1String(kTriggerColumns)
                                                  + QStringLiteral(" WHERE TABLE_OWNER = ?1 AND TABLE_NAME = tvk_name(?2) ORDER BY TRIGGER_NAME"))
                                                     .toLatin1()
                                                     .constData(),
                                             {owner, name}))
            out += TriggerText(db, r, r[0], t);
    }
    return out;
}

QString EmbeddedTableMetadata::ConstraintDdl(sqlite3* db, const QString& owner, const QString& name, bool referential,
                                             const Transforms& t)
{
    const QVector<Constraint> found = ConstraintRows(db, QStringLiteral("OWNER = ?1 AND CONSTRAINT_NAME = tvk_name(?2)"), {owner, name});
    if (found.isEmpty() || !OfKind(found[0], referential))
        return QString();
    return AlterStatement(db, owner, found[0], t);
}

QString EmbeddedTableMetadata::TriggerDdl(sqlite3* db, const QString& owner, const QString& name, const Transforms& t)
{
    const auto rows = MetaRows(db, (QLatin1String(kTriggerColumns) + QStringLiteral(" WHERE OWNER = ?1 AND TRIGGER_NAME = tvk_name(?2)"))
                                       .toLatin1()
                                       .constData(),
                               {owner, name});
    return rows.isEmpty() ? QString() : TriggerText(db, rows[0], owner, t);
}
