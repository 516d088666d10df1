#include "ora/embedded/EmbeddedMviewText.h"

#include "ora/embedded/EmbeddedNames.h"
#include "ora/embedded/EmbeddedSql.h"

QString EmbeddedMviewText::NameOf(const Token& t)
{
    return t.kind == EmbeddedLexer::Kind::Quoted ? t.text : t.text.toUpper();
}

QString EmbeddedMviewText::Quoted(const QString& owner, const QString& name)
{
    return QStringLiteral("\"%1\".\"%2\"").arg(EmbeddedNames::Oracle(owner), EmbeddedNames::Oracle(name));
}

QString EmbeddedMviewText::Between(const QString& sql, const QVector<Token>& t, int from, int to)
{
    const int a = from < t.size() ? t[from].pos : int(sql.size());
    const int b = to < t.size() ? t[to].pos : int(sql.size());
    return sql.mid(a, b - a).trimmed();
}

QStringList EmbeddedMviewText::PrimaryKey(sqlite3* db, const QString& owner, const QString& table)
{
    QStringList out;
    for (const QStringList& r : EmbeddedSql::Rows(db, QStringLiteral("SELECT cc.COLUMN_NAME FROM temp.\"ALL_CONSTRAINTS\" c JOIN temp.\"ALL_CONS_COLUMNS\" cc"
                                                                     " ON cc.OWNER = c.OWNER AND cc.CONSTRAINT_NAME = c.CONSTRAINT_NAME"
                                                                     " WHERE c.OWNER = ?1 AND c.TABLE_NAME = tvk_name(?2) AND c.CONSTRAINT_TYPE = 'P' ORDER BY cc.POSITION"),
                                                  {owner, table}))
        out << EmbeddedNames::Engine(r[0]);
    return out;
}
