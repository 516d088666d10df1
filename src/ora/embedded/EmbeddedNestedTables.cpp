#include "ora/embedded/EmbeddedNestedTables.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedText.h"

namespace {
using EmbeddedSql::Exec;
using EmbeddedSql::Rows;

QString Q(const QString& s)
{
    return SqlQuote::Literal(s);
}

QString Name(const QString& written)
{
    const QString w = written.trimmed();
    return w.startsWith(QLatin1Char('"')) ? w.mid(1, w.size() - 2) : w.toUpper();
}
} // namespace

const char* EmbeddedNestedTables::CatalogTables()
{
    return "CREATE TABLE IF NOT EXISTS nested_tables(owner TEXT, table_name TEXT, column_name TEXT, storage_name TEXT,"
           " type_owner TEXT, type_name TEXT, created DATE, object_id INTEGER, PRIMARY KEY(owner, storage_name));";
}

QStringList EmbeddedNestedTables::Views(const QString& user, bool dba)
{
    const QString all = QStringLiteral(
        "SELECT owner AS OWNER, storage_name AS TABLE_NAME, type_owner AS TABLE_TYPE_OWNER, type_name AS TABLE_TYPE_NAME,"
        " table_name AS PARENT_TABLE_NAME, column_name AS PARENT_TABLE_COLUMN, 'USER_SPECIFIED' AS STORAGE_SPEC,"
        " 'VALUE' AS RETURN_TYPE, 'N' AS ELEMENT_SUBSTITUTABLE FROM tvkcat.nested_tables");
    QStringList out{QStringLiteral("CREATE TEMP VIEW \"ALL_NESTED_TABLES\" AS ") + all,
                    QStringLiteral("CREATE TEMP VIEW \"USER_NESTED_TABLES\" AS SELECT * FROM \"ALL_NESTED_TABLES\" WHERE OWNER = %1").arg(Q(user))};
    if (dba)
        out << QStringLiteral("CREATE TEMP VIEW \"DBA_NESTED_TABLES\" AS SELECT * FROM \"ALL_NESTED_TABLES\"");
    return out;
}

QString EmbeddedNestedTables::Tables()
{
    return QStringLiteral("SELECT owner, storage_name, 'YES' FROM tvkcat.nested_tables");
}

QString EmbeddedNestedTables::Objects()
{
    return QStringLiteral("SELECT owner, storage_name, NULL, object_id, object_id, 'TABLE', created, created, 'VALID', 'N', 'N' FROM tvkcat.nested_tables");
}

QString EmbeddedNestedTables::Columns()
{
    // An element of an object type gives a column per attribute, any other one COLUMN_VALUE.
    const QString length = QStringLiteral(
        "CASE WHEN %1 IN ('NUMBER', 'FLOAT', 'INTEGER') THEN 22 WHEN %1 = 'DATE' THEN 7 WHEN %1 LIKE 'TIMESTAMP%' THEN 11"
        " WHEN %1 IN ('CLOB', 'BLOB', 'NCLOB') THEN 4000 ELSE coalesce(%2, 0) END");
    const QString chars = QStringLiteral("CASE WHEN %1 IN ('VARCHAR2', 'CHAR', 'NVARCHAR2', 'NCHAR') THEN %2 END");
    return QStringLiteral(
               "SELECT n.owner, n.storage_name, a.attr_name, a.attr_type_name, %1, a.precision, a.scale, 'Y', a.attr_no, NULL,"
               " %2, CASE WHEN a.length IS NOT NULL THEN 'B' END, %2, 'NO', 'NO', 'NO', NULL, NULL, NULL, NULL, NULL, NULL"
               " FROM tvkcat.nested_tables n JOIN tvkcat.types t ON t.owner = n.type_owner AND t.name = n.type_name"
               " JOIN tvkcat.type_attrs a ON a.owner = t.elem_type_owner AND a.type_name = t.elem_type_name"
               " UNION ALL SELECT n.owner, n.storage_name, 'COLUMN_VALUE', t.elem_type_name, %3, t.precision, t.scale, 'Y', 1, NULL,"
               " %4, CASE WHEN t.length IS NOT NULL THEN 'B' END, %4, 'NO', 'NO', 'NO', NULL, NULL, NULL, NULL, NULL, NULL"
               " FROM tvkcat.nested_tables n JOIN tvkcat.types t ON t.owner = n.type_owner AND t.name = n.type_name"
               " WHERE t.elem_type_owner IS NULL")
        .arg(length.arg(QStringLiteral("a.attr_type_name"), QStringLiteral("a.length")),
             chars.arg(QStringLiteral("a.attr_type_name"), QStringLiteral("a.length")),
             length.arg(QStringLiteral("t.elem_type_name"), QStringLiteral("t.length")),
             chars.arg(QStringLiteral("t.elem_type_name"), QStringLiteral("t.length")));
}

QVector<QPair<QString, QString>> EmbeddedNestedTables::Clauses(const QString& sql)
{
    QVector<QPair<QString, QString>> out;
    const int open = int(sql.indexOf(QLatin1Char('(')));
    const int close = open < 0 ? -1 : EmbeddedText::ClosingParenthesis(sql, open);
    if (close < 0)
        return out;
    static const QRegularExpression clause(QStringLiteral("\\bNESTED\\s+TABLE\\s+(\"[^\"]+\"|[\\w$#]+)\\s+STORE\\s+AS\\s+(\"[^\"]+\"|[\\w$#]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (auto it = clause.globalMatch(sql.mid(close + 1)); it.hasNext();) {
        const auto m = it.next();
        out.push_back({Name(m.captured(1)), Name(m.captured(2))});
    }
    return out;
}

void EmbeddedNestedTables::CheckNames(sqlite3* db, const QString& owner, const QString& table, const QString& sql)
{
    QStringList seen{table};
    for (const auto& c : Clauses(sql)) {
        const bool held = !Rows(db, QStringLiteral("SELECT 1 FROM temp.\"ALL_OBJECTS\" WHERE OWNER = ?1 AND OBJECT_NAME = tvk_name(?2)"
                                                   " AND OBJECT_TYPE NOT IN ('INDEX', 'TRIGGER', 'PACKAGE BODY', 'TYPE BODY')"
                                                   " UNION ALL SELECT 1 FROM tvkcat.synonyms WHERE owner = ?1 AND synonym_name = ?2"),
                                 {owner, c.second})
                               .isEmpty();
        if (held || seen.contains(c.second))
            throw OraError::Server(955, QStringLiteral("name is already used by an existing object"));
        seen << c.second;
    }
}

void EmbeddedNestedTables::Created(sqlite3* db, const QString& database, const QString& owner, const QString& table,
                                   const QString& sql)
{
    for (const auto& c : Clauses(sql))
        Exec(db, QStringLiteral("INSERT OR REPLACE INTO tvkcat.nested_tables(owner, table_name, column_name, storage_name, type_owner,"
                                " type_name, created) VALUES (%1, %2, %3, %4, NULL, NULL, datetime('now', 'localtime'))")
                     .arg(Q(owner), Q(table), Q(c.first), Q(c.second)));
    Altered(db, database, owner, table);
}

void EmbeddedNestedTables::Altered(sqlite3* db, const QString& database, const QString& owner, const QString& table)
{
    // The columns' types, as the table now declares them; a dropped column's storage goes.
    for (const QStringList& r : Rows(db, QStringLiteral("SELECT column_name FROM tvkcat.nested_tables WHERE owner = ?1 AND table_name = ?2"),
                                     {owner, table})) {
        const auto col = Rows(db, QStringLiteral("SELECT upper(type) FROM pragma_table_info(?1, ?2) WHERE upper(name) = ?3"),
                              {table, database, r[0]});
        if (col.isEmpty()) {
            Exec(db, QStringLiteral("DELETE FROM tvkcat.nested_tables WHERE owner = %1 AND table_name = %2 AND column_name = %3")
                         .arg(Q(owner), Q(table), Q(r[0])));
            continue;
        }
        const QString written = col[0][0];
        const QString typeOwner = written.contains(QLatin1Char('.')) ? written.section(QLatin1Char('.'), 0, 0) : owner;
        const QString typeName = written.section(QLatin1Char('.'), -1);
        Exec(db, QStringLiteral("UPDATE tvkcat.nested_tables SET type_owner = %1, type_name = %2 WHERE owner = %3 AND table_name = %4"
                                " AND column_name = %5")
                     .arg(Q(typeOwner), Q(typeName), Q(owner), Q(table), Q(r[0])));
    }
}

void EmbeddedNestedTables::Forget(sqlite3* db, const QString& owner, const QString& table)
{
    Exec(db, QStringLiteral("DELETE FROM tvkcat.nested_tables WHERE owner = %1 AND table_name = %2").arg(Q(owner), Q(table)));
}

void EmbeddedNestedTables::CheckReference(sqlite3* db, const QString& owner, const QString& name)
{
    if (!Rows(db, QStringLiteral("SELECT 1 FROM tvkcat.nested_tables WHERE owner = ?1 AND storage_name = ?2"), {owner, name}).isEmpty())
        throw OraError::Server(22812, QStringLiteral("cannot reference nested table column's storage table"));
}

void EmbeddedNestedTables::CheckDrop(sqlite3* db, const QString& currentSchema, const QString& sql)
{
    const auto m = EmbeddedText::Re("^\\s*DROP\\s+TABLE\\s+(?:(\"[^\"]+\"|[\\w$#]+)\\s*\\.\\s*)?(\"[^\"]+\"|[\\w$#]+)").match(sql);
    if (!m.hasMatch())
        return;
    const QString owner = m.captured(1).isEmpty() ? currentSchema : Name(m.captured(1));
    if (!Rows(db, QStringLiteral("SELECT 1 FROM tvkcat.nested_tables WHERE owner = ?1 AND storage_name = ?2"), {owner, Name(m.captured(2))})
             .isEmpty())
        throw OraError::Server(22914, QStringLiteral("DROP of nested tables not supported"));
}
