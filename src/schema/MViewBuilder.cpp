#include "schema/MViewBuilder.h"

#include "common/SqlNames.h"
#include "common/TextTrim.h"
#include "schema/ConstraintBuilder.h"
#include "schema/CreateObjectStatements.h"

namespace {
const QString kMvCrLf = QStringLiteral("\r\n");

bool IsDefaultName(const ConstraintName& n)
{
    return n.text == QLatin1String(MViewDesign::kDefault);
}

QString NextUnitSuffix(const QString& unit)
{
    if (unit == QLatin1String("Days"))
        return QStringLiteral(" ");
    if (unit == QLatin1String("Hours"))
        return QStringLiteral("/24 ");
    if (unit == QLatin1String("Minutes"))
        return QStringLiteral("/1440 ");
    if (unit == QLatin1String("Seconds"))
        return QStringLiteral("/86400 ");
    return QString();
}

QString MvNamesRefusal(const QVector<ConstraintName>& names)
{
    for (const ConstraintName& n : names)
        if (ConstraintBuilder::Written(n).contains(u'"'))
            return QStringLiteral("The name %1 holds a double quote, which no name can hold.").arg(n.text.trimmed());
    return QString();
}

QString MvHeader(const char* verb, const MViewDesign& d)
{
    return QLatin1String(verb) + ConstraintBuilder::Quoted(d.owner) + u'.' + ConstraintBuilder::Quoted(d.name) + u' ';
}

// LOCAL and MASTER ROLLBACK SEGMENT, each when asked for.
QString RollbackItems(bool local, const MViewDesign& d, bool master)
{
    QString s;
    if (local)
        s += QStringLiteral("LOCAL ROLLBACK SEGMENT ") + ConstraintBuilder::Quoted(d.rollbackLocal) + u' ';
    if (master)
        s += QStringLiteral("MASTER ROLLBACK SEGMENT ") + ConstraintBuilder::Quoted({d.rollbackMaster.trimmed(), false}) + u' ';
    return s;
}

PanelQuery MvSent(const QString& text)
{
    return {RTrimAll(text), {}};
}
} // namespace

QString MViewBuilder::RefreshTypeClause(const MViewDesign& d)
{
    if (d.refreshType == MViewDesign::Force)
        return QStringLiteral("REFRESH FORCE ");
    if (d.refreshType == MViewDesign::Fast)
        return QStringLiteral("REFRESH FAST ");
    return QStringLiteral("REFRESH COMPLETE ");
}

QString MViewBuilder::RefreshMethodClause(const MViewDesign& d)
{
    return d.rowId ? QStringLiteral("WITH ROWID ") : QString();
}

QString MViewBuilder::RefreshIntervalClause(const MViewDesign& d)
{
    switch (d.interval) {
    case MViewDesign::OnDemand: return QStringLiteral("ON DEMAND ") + kMvCrLf;
    case MViewDesign::OnCommit: return QStringLiteral("ON COMMIT ") + kMvCrLf;
    case MViewDesign::Never: return QStringLiteral("NEVER REFRESH ") + kMvCrLf;
    case MViewDesign::Automatic: break;
    default: return QString();
    }
    // the fields go into the literal whole: a quote typed in one cannot end it
    QString s = QStringLiteral("START WITH TO_DATE(")
                + CreateObjectStatements::Literal(d.startDate + u' ' + d.hour + u':' + d.minute + u':' + d.second)
                + QStringLiteral(",'DD-MM-YYYY HH24:MI:SS') ");
    const QString every = d.every.trimmed();
    if (!d.loadedNext.isEmpty() && d.every == d.loadedEvery && d.unit == d.loadedUnit)
        s += QStringLiteral(" NEXT ") + d.loadedNext + u' ';
    else if (!every.isEmpty())
        s += QStringLiteral(" NEXT sysdate + ") + every + NextUnitSuffix(d.unit);
    return s + kMvCrLf;
}

QString MViewBuilder::QueryAsSent(const QString& query)
{
    QString q = TrimAll(query);
    if (q.endsWith(u';'))
        q = RTrimAll(QStringView(q).left(q.size() - 1));
    return q;
}

MViewBuilder::Script MViewBuilder::Create(const MViewDesign& d)
{
    Script s;
    if (d.name.text.isEmpty())
        return s;
    s.refusal = MvNamesRefusal({d.owner, d.name, d.tablespace, d.indexTablespace, d.rollbackLocal, {d.rollbackMaster, false}});
    if (!s.refusal.isEmpty())
        return s;
    QString sql = MvHeader("CREATE MATERIALIZED VIEW ", d) + kMvCrLf;
    const auto line = [&sql](const QString& text) { sql += text + kMvCrLf; };
    if (!d.buildFromTable && !d.storage.isEmpty())
        line(d.storage);
    if (!d.options.isEmpty())
        line(d.options);
    if (!d.buildFromTable && !IsDefaultName(d.tablespace))
        line(QStringLiteral("TABLESPACE ") + ConstraintBuilder::Quoted(d.tablespace));
    if (d.buildFromTable)
        line(QStringLiteral("ON PREBUILT TABLE "));
    else
        line(d.populate ? QStringLiteral("BUILD IMMEDIATE ") : QStringLiteral("BUILD DEFERRED "));
    if (d.noDefaultIndex)
        line(QStringLiteral("USING NO INDEX "));
    else if (!IsDefaultName(d.indexTablespace))
        line(QStringLiteral("USING INDEX TABLESPACE ") + ConstraintBuilder::Quoted(d.indexTablespace) + u' ' + d.indexStorage);
    else if (!d.indexStorage.isEmpty())
        line(QStringLiteral("USING INDEX ") + d.indexStorage);
    if (d.interval != MViewDesign::Never) {
        const QString rollback = RollbackItems(!IsDefaultName(d.rollbackLocal), d, !d.rollbackMaster.trimmed().isEmpty());
        line(RefreshTypeClause(d) + (d.buildFromTable ? QString() : RefreshMethodClause(d))
             + (rollback.isEmpty() ? QString() : QStringLiteral("USING ") + rollback));
    }
    sql += RefreshIntervalClause(d);
    if (d.forUpdate)
        line(QStringLiteral("FOR UPDATE "));
    if (d.rewrite)
        line(QStringLiteral("ENABLE QUERY REWRITE "));
    line(QStringLiteral("AS "));
    // the query goes whole: a ";" inside it (a comment, a literal) never cuts the statement
    const QString query = QueryAsSent(d.query);
    sql += query;
    s.statements << MvSent(sql);
    s.shown << s.statements.last().sql;
    s.text = sql + u';' + kMvCrLf;
    if (d.analyze) {
        // owner and name go as values: nothing typed into the fields becomes PL/SQL; the
        // script shows them as a worksheet would run it
        const QString owner = QuoteIfNotPlain(ConstraintBuilder::Written(d.owner));
        const QString name = QuoteIfNotPlain(ConstraintBuilder::Written(d.name));
        s.statements << PanelQuery{QStringLiteral("BEGIN DBMS_STATS.GATHER_TABLE_STATS(ownname => :ownname, tabname => :tabname); END;"),
                                   {{QStringLiteral("ownname"), owner}, {QStringLiteral("tabname"), name}}};
        const QString shown = QStringLiteral("BEGIN DBMS_STATS.GATHER_TABLE_STATS(ownname => ") + CreateObjectStatements::Literal(owner)
                              + QStringLiteral(", tabname => ") + CreateObjectStatements::Literal(name) + QStringLiteral("); END;");
        s.shown << shown;
        s.text += kMvCrLf + shown + kMvCrLf;
    }
    return s;
}

MViewLoadedState MViewBuilder::Remember(const MViewDesign& d)
{
    MViewLoadedState l;
    l.refreshType = RefreshTypeClause(d);
    l.refreshMethod = RefreshMethodClause(d);
    l.refreshInterval = RefreshIntervalClause(d);
    l.rollbackLocal = d.rollbackLocal.text;
    l.rollbackMaster = d.rollbackMaster.trimmed();
    l.rewrite = d.rewrite;
    return l;
}

MViewBuilder::Script MViewBuilder::Alter(const MViewDesign& d, const MViewLoadedState& loaded)
{
    Script s;
    if (d.name.text.isEmpty())
        return s;
    s.refusal = MvNamesRefusal({d.owner, d.name, d.rollbackLocal, {d.rollbackMaster, false}});
    if (!s.refusal.isEmpty())
        return s;
    QString lines;
    const auto line = [&lines](const QString& text) { lines += text + kMvCrLf; };
    if (!d.storage.isEmpty())
        line(d.storage);
    if (!d.options.isEmpty())
        line(d.options);
    if (!d.indexStorage.isEmpty())
        line(QStringLiteral("USING INDEX ") + d.indexStorage);
    // the refresh settings share one REFRESH keyword, as the server reads them
    bool refresh = false;
    const auto refreshLine = [&](const QString& text) {
        line((refresh ? QString() : QStringLiteral("REFRESH ")) + text);
        refresh = true;
    };
    if (const QString type = RefreshTypeClause(d); type != loaded.refreshType) {
        line(type);
        refresh = true;
    }
    if (RefreshMethodClause(d) != loaded.refreshMethod)
        refreshLine(QStringLiteral("WITH PRIMARY KEY "));
    const bool local = d.rollbackLocal.text != loaded.rollbackLocal;
    const bool master = d.rollbackMaster.trimmed() != loaded.rollbackMaster;
    if (local || master)
        refreshLine(QStringLiteral("USING ") + RollbackItems(local, d, master));
    if (const QString interval = RefreshIntervalClause(d); interval != loaded.refreshInterval) {
        if (d.interval == MViewDesign::Never)
            line(interval);
        else
            refreshLine(interval);
    }
    if (d.rewrite != loaded.rewrite)
        line(d.rewrite ? QStringLiteral("ENABLE QUERY REWRITE ") : QStringLiteral("DISABLE QUERY REWRITE "));
    if (lines.isEmpty())
        return s;
    s.text = MvHeader("ALTER MATERIALIZED VIEW ", d) + kMvCrLf + lines;
    s.statements << MvSent(s.text);
    s.shown << s.statements.last().sql;
    return s;
}

MViewBuilder::NextInterval MViewBuilder::ParseNextInterval(const QString& next)
{
    NextInterval n;
    const int plus = int(next.indexOf(u'+'));
    if (plus < 0)
        return n;
    QString part = next.mid(plus + 1);
    if (const int second = int(part.indexOf(u'+')); second >= 0)
        part = part.left(second);
    const int slash = int(part.indexOf(u'/'));
    if (slash < 0) {
        n.every = part.trimmed();
        n.unit = QStringLiteral("Days");
        return n;
    }
    n.every = part.left(slash).trimmed();
    const QString divisor = part.mid(slash + 1).trimmed();
    if (divisor == QLatin1String("24"))
        n.unit = QStringLiteral("Hours");
    else if (divisor == QLatin1String("1440"))
        n.unit = QStringLiteral("Minutes");
    else if (divisor == QLatin1String("86400"))
        n.unit = QStringLiteral("Seconds");
    return n;
}
