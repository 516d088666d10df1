#include "schema/ConstraintQueries.h"

namespace {
const char* const kConstraintColumnsOf = "SELECT   CON.CONSTRAINT_NAME  , CON.COLUMN_NAME, con.POSITION   FROM    all_CONS_COLUMNS CON WHERE "
                               "(con.OWNER=:owner1 AND con.CONSTRAINT_NAME  =:name1)  ";
} // namespace

QString ConstraintQueries::Schemas()
{
    return QStringLiteral("select username from sys.all_users order by 1");
}

PanelQuery ConstraintQueries::Tables(const QString& owner)
{
    return {QStringLiteral("SELECT table_name FROM all_tables where owner=:owner  order by 1"), {{QStringLiteral("owner"), owner}}};
}

PanelQuery ConstraintQueries::Columns(const QString& owner, const QString& table)
{
    return {QStringLiteral("select column_name from sys.all_tab_columns where owner = :owner and table_name = :table_name "
                           "order by column_id"),
            {{QStringLiteral("owner"), owner}, {QStringLiteral("table_name"), table}}};
}

PanelQuery ConstraintQueries::Constraint(const QString& owner, const QString& name)
{
    return {QStringLiteral("SELECT * FROM all_constraints where owner=:owner and constraint_name=:name"),
            {{QStringLiteral("name"), name}, {QStringLiteral("owner"), owner}}};
}

PanelQuery ConstraintQueries::KeyColumns(const QString& owner, const QString& name)
{
    return {QLatin1String(kConstraintColumnsOf) + QStringLiteral(" ORDER BY con.OWNER ,  con.position"),
            {{QStringLiteral("name1"), name}, {QStringLiteral("owner1"), owner}}};
}

PanelQuery ConstraintQueries::ParentKey(const QString& owner, const QString& name)
{
    // the referenced key may live in another schema: R_OWNER names it
    return {QStringLiteral("SELECT  CON1.OWNER ,  CON1.TABLE_NAME, CON1.CONSTRAINT_NAME FROM   all_CONSTRAINTS CON1,"
                           "all_CONS_COLUMNS COL,all_CONSTRAINTS CON "
                           "WHERE  CON.OWNER = :owner AND CON.CONSTRAINT_NAME = :name  AND  CON.CONSTRAINT_TYPE = 'R' AND    "
                           "COL.OWNER = CON.OWNER  "
                           "AND    COL.TABLE_NAME = CON.TABLE_NAME  AND    COL.CONSTRAINT_NAME = CON.CONSTRAINT_NAME  AND  "
                           "CON1.OWNER = CON.R_OWNER AND    CON1.CONSTRAINT_NAME = CON.R_CONSTRAINT_NAME  AND    "
                           "CON1.CONSTRAINT_TYPE IN ( 'P', 'U' )  "),
            {{QStringLiteral("name"), name}, {QStringLiteral("owner"), owner}}};
}

PanelQuery ConstraintQueries::ForeignColumns(const QString& owner, const QString& name, const QString& parentOwner,
                                             const QString& parentName)
{
    return {QLatin1String(kConstraintColumnsOf)
                + QStringLiteral("OR (con.owner=:owner2  AND con.CONSTRAINT_NAME= :name2 ) ORDER BY con.OWNER ,  con.position"),
            {{QStringLiteral("name1"), name},
             {QStringLiteral("owner1"), owner},
             {QStringLiteral("name2"), parentName},
             {QStringLiteral("owner2"), parentOwner}}};
}

QString ConstraintQueries::TypeText(const QString& letter)
{
    static const QHash<QString, QString> texts{{QStringLiteral("U"), QStringLiteral("UNIQUE")},
                                               {QStringLiteral("R"), QStringLiteral("FOREIGN")},
                                               {QStringLiteral("P"), QStringLiteral("PRIMARY")},
                                               {QStringLiteral("C"), QStringLiteral("CHECK")},
                                               {QStringLiteral("O"), QStringLiteral("READ ONLY")},
                                               {QStringLiteral("V"), QStringLiteral("CHECK OPTION")}};
    return texts.value(letter, letter);
}

ConstraintQueries::Shown ConstraintQueries::FromRow(const QHash<QString, QString>& row)
{
    const auto v = [&row](const char* column) { return row.value(QLatin1String(column)); };
    Shown s;
    s.table = v("TABLE_NAME");
    s.type = TypeText(v("CONSTRAINT_TYPE"));
    s.checkCondition = v("SEARCH_CONDITION");
    s.disabled = v("STATUS") != QLatin1String("ENABLED");
    s.deferrable = v("DEFERRABLE") == QLatin1String("DEFERRABLE");
    s.noValidate = v("VALIDATED") == QLatin1String("NOT VALIDATED");
    s.cascade = v("DELETE_RULE") == QLatin1String("CASCADE");
    s.initiallyDeferred = v("DEFERRED") == QLatin1String("DEFERRED");
    s.rely = v("RELY") == QLatin1String("RELY");
    return s;
}

QVector<QPair<QString, QString>> ConstraintQueries::GridRows(const QVector<QStringList>& rows, const QString& own)
{
    QVector<QPair<QString, QString>> grid(1);
    for (const QStringList& r : rows) {
        bool ok = false;
        const int position = r.value(2).trimmed().toInt(&ok);
        if (!ok || position < 1)
            continue;
        // the two keys' rows come owner by owner: a later, lower position never cuts the grid
        if (grid.size() < position)
            grid.resize(position);
        if (r.value(0) == own)
            grid[position - 1].first = r.value(1);
        else
            grid[position - 1].second = r.value(1);
    }
    return grid;
}
