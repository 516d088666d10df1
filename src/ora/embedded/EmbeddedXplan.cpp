#include "ora/embedded/EmbeddedXplan.h"

#include "ora/core/OraCursor.h"
#include "ora/core/OraError.h"
#include "ora/core/OraLob.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedConnection.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedStatistics.h"
#include "ora/embedded/EmbeddedText.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <atomic>
#include <memory>

namespace {
using Line = EmbeddedExplain::Line;

QVector<QVector<OraValue>> Query(EmbeddedConnection& conn, const QString& sql, QVector<OraBind> binds = {})
{
    std::unique_ptr<OraCursor> c = conn.RunSql(sql, binds, false, true);
    QVector<QVector<OraValue>> rows;
    while (c->Fetch(256, rows)) {
    }
    return rows;
}

QString TextOf(const OraValue& v)
{
    if (const auto lob = v.Lob())
        return lob->ReadAllText();
    return v.IsNull() ? QString() : v.ToString();
}

OraError WrongArguments(const QString& function)
{
    return OraError(6553, QStringLiteral("ORA-06553: PLS-306: wrong number or types of arguments in call to '%1'").arg(function));
}

// The arguments of a call as written: literals, NULL, numbers and binds, by position or name.
QMap<QString, OraValue> Arguments(const QString& function, const QString& written, const QStringList& names,
                                  const QVector<OraBind>& binds)
{
    QMap<QString, OraValue> out;
    const QStringList parts = EmbeddedText::SplitTopLevel(written, QLatin1Char(','));
    int position = 0;
    for (const QString& part : parts) {
        QString name, value = part.trimmed();
        const auto named = EmbeddedText::Re("^\"?(\\w+)\"?\\s*=>\\s*(.*)$").match(value);
        if (named.hasMatch()) {
            name = named.captured(1).toUpper();
            value = named.captured(2).trimmed();
        } else if (!out.isEmpty() && position < out.size()) {
            throw WrongArguments(function); // a positional argument after a named one
        } else {
            name = names.value(position++);
        }
        if (name.isEmpty() || !names.contains(name) || out.contains(name))
            throw WrongArguments(function);
        OraValue v;
        if (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')) && value.size() >= 2) {
            const QString text = value.mid(1, value.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
            if (!text.isEmpty())
                v = OraValue(text);
        } else if (value.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
        } else if (value.startsWith(QLatin1Char(':'))) {
            const QString bind = value.mid(1);
            bool found = false;
            for (const OraBind& b : binds)
                if (b.name.compare(bind, Qt::CaseInsensitive) == 0) {
                    v = b.value;
                    found = true;
                }
            if (!found)
                throw OraError::Server(1008, QStringLiteral("not all variables bound"));
        } else if (EmbeddedText::Re("^[-+]?\\d+(\\.\\d*)?$").match(value).hasMatch()) {
            v = OraValue::FromDecimal(value);
        } else {
            throw WrongArguments(function);
        }
        out.insert(name, v);
    }
    return out;
}

QString Elapsed(qint64 seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

std::atomic<int> g_tables{0};
} // namespace

bool EmbeddedXplan::Reads(const QString& sql)
{
    return sql.contains(QLatin1String("XPLAN"), Qt::CaseInsensitive);
}

QString EmbeddedXplan::Prepare(EmbeddedConnection& conn, const QString& sql, const QVector<OraBind>& binds)
{
    static const QRegularExpression call(
        QStringLiteral("\\bTABLE\\s*\\(\\s*(?:(?:\"SYS\"|SYS)\\s*\\.\\s*)?(?:\"DBMS_XPLAN\"|DBMS_XPLAN)\\s*\\.\\s*\"?(\\w+)\"?\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = sql;
    // The tables of earlier calls go, unless a cursor still reads one.
    for (const QStringList& r : EmbeddedSql::Rows(conn.Db(), QStringLiteral("SELECT name FROM sqlite_temp_master WHERE type = 'table'"
                                                                             " AND name LIKE 'DBMS_XPLAN$%'")))
        sqlite3_exec(conn.Db(), QStringLiteral("DROP TABLE temp.%1").arg(SqlQuote::Name(r.value(0))).toUtf8().constData(), nullptr,
                     nullptr, nullptr);
    for (;;) {
        const auto m = call.match(out);
        if (!m.hasMatch())
            return out;
        const int open = int(out.indexOf(QLatin1Char('('), m.capturedStart()));
        const int close = EmbeddedText::ClosingParenthesis(out, open);
        if (close < 0)
            throw OraError::Server(907, QStringLiteral("missing right parenthesis"), open);
        const QString function = m.captured(1).toUpper();
        QString args;
        const int after = int(m.capturedEnd());
        if (after < close && out.at(after) == QLatin1Char('(')) {
            const int end = EmbeddedText::ClosingParenthesis(out, after);
            if (end < 0 || out.mid(end + 1, close - end - 1).trimmed().size() > 0)
                throw OraError::Server(907, QStringLiteral("missing right parenthesis"), after);
            args = out.mid(after + 1, end - after - 1);
        } else if (out.mid(after, close - after).trimmed().size() > 0) {
            throw OraError::Server(907, QStringLiteral("missing right parenthesis"), after);
        }
        QStringList rows;
        if (function == QLatin1String("DISPLAY")) {
            const auto a = Arguments(function, args, {QStringLiteral("TABLE_NAME"), QStringLiteral("STATEMENT_ID"),
                                                      QStringLiteral("FORMAT"), QStringLiteral("FILTER_PREDS")}, binds);
            if (!a.value(QStringLiteral("FILTER_PREDS")).IsNull())
                throw OraError::Server(3001, QStringLiteral("unimplemented feature: DBMS_XPLAN.DISPLAY with filter_preds"));
            rows = Display(conn, a.value(QStringLiteral("TABLE_NAME")).ToString(), a.value(QStringLiteral("STATEMENT_ID")).ToString(),
                           a.value(QStringLiteral("FORMAT")).ToString());
        } else if (function == QLatin1String("DISPLAY_CURSOR")) {
            const auto a = Arguments(function, args, {QStringLiteral("SQL_ID"), QStringLiteral("CURSOR_CHILD_NO"),
                                                      QStringLiteral("FORMAT")}, binds);
            const OraValue child = a.value(QStringLiteral("CURSOR_CHILD_NO"), OraValue(qint64(0)));
            rows = DisplayCursor(conn, a.value(QStringLiteral("SQL_ID")).ToString(), child.IsNull() ? 0 : int(child.ToInt64()),
                                 a.value(QStringLiteral("FORMAT")).ToString());
        } else if (function.startsWith(QLatin1String("DISPLAY_"))) {
            throw OraError::Server(3001, QStringLiteral("unimplemented feature: DBMS_XPLAN.%1").arg(function));
        } else {
            throw OraError::Server(904, QStringLiteral("\"DBMS_XPLAN\".\"%1\": invalid identifier").arg(function), m.capturedStart(1));
        }
        const QString table = QStringLiteral("DBMS_XPLAN$%1").arg(++g_tables);
        EmbeddedSql::Exec(conn.Db(), QStringLiteral("CREATE TEMP TABLE %1 (PLAN_TABLE_OUTPUT VARCHAR2(300))").arg(SqlQuote::Name(table)));
        for (const QString& row : rows)
            EmbeddedSql::Exec(conn.Db(), QStringLiteral("INSERT INTO temp.%1 VALUES (%2)").arg(SqlQuote::Name(table), SqlQuote::Literal(row.left(300))));
        out = out.left(m.capturedStart()) + SqlQuote::Name(table) + out.mid(close + 1);
    }
}

QStringList EmbeddedXplan::Display(EmbeddedConnection& conn, const QString& table, const QString& statementId,
                                   const QString& format)
{
    const QString from = table.isEmpty() ? QStringLiteral("PLAN_TABLE") : table;
    QVector<OraBind> binds;
    QString which = QStringLiteral("1 = 1");
    if (!statementId.isEmpty()) {
        OraBind b;
        b.name = QStringLiteral("SID");
        b.value = OraValue(statementId);
        binds << b;
        which = QStringLiteral("STATEMENT_ID = :SID");
    }
    // The latest explain: the highest plan id (of the statement id asked for).
    QVector<QVector<OraValue>> rows;
    try {
        rows = Query(conn, QStringLiteral("SELECT ID, PARENT_ID, DEPTH, OPERATION, OPTIONS, OBJECT_NAME, COST, CARDINALITY, BYTES,"
                                          " CPU_COST, IO_COST, TIME, ACCESS_PREDICATES, FILTER_PREDICATES, OTHER_XML FROM %1"
                                          " WHERE %2 AND PLAN_ID = (SELECT MAX(PLAN_ID) FROM %1 WHERE %2) ORDER BY ID")
                                .arg(from, which),
                     binds);
    } catch (const OraError& e) {
        if (e.ServerCode() != 942)
            throw;
        return {QStringLiteral("Error: cannot fetch last explain plan from %1").arg(from.toUpper())};
    }
    if (rows.isEmpty())
        return {statementId.isEmpty() ? QStringLiteral("Error: cannot fetch last explain plan from %1").arg(from.toUpper())
                                      : QStringLiteral("Error: cannot fetch plan for statement_id '%1'").arg(statementId)};
    QVector<Line> lines;
    quint32 hash = 0;
    bool sampled = false;
    for (const auto& r : rows) {
        Line l;
        l.id = int(r[0].ToInt64());
        l.parentId = r[1].IsNull() ? -1 : int(r[1].ToInt64());
        l.depth = int(r[2].ToInt64());
        l.operation = r[3].ToString();
        l.options = r[4].ToString();
        l.objectName = r[5].ToString();
        l.cost = r[6].IsNull() ? -1 : r[6].ToInt64();
        l.cardinality = r[7].IsNull() ? -1 : r[7].ToInt64();
        l.bytes = r[8].IsNull() ? -1 : r[8].ToInt64();
        l.cpuCost = r[9].ToInt64();
        l.ioCost = r[10].ToInt64();
        l.time = r[11].IsNull() ? -1 : r[11].ToInt64();
        l.access = r[12].ToString();
        l.filter = r[13].ToString();
        const QString xml = TextOf(r[14]);
        if (!xml.isEmpty()) {
            hash = EmbeddedText::Re("<info type=\"plan_hash\">(\\d+)</info>").match(xml).captured(1).toUInt();
            sampled = xml.contains(QLatin1String("type=\"dynamic_sampling\""));
        }
        lines << l;
    }
    if (hash == 0)
        hash = EmbeddedExplain::PlanHash(lines);
    return Format(lines, hash, sampled, ParseFormat(format), false);
}

QStringList EmbeddedXplan::DisplayCursor(EmbeddedConnection& conn, const QString& sqlId, int child, const QString& format)
{
    QString text, id = sqlId;
    if (id.isEmpty()) {
        text = conn.PreviousStatement();
        if (text.isEmpty())
            return {QStringLiteral("SQL_ID: , child number: %1 cannot be found").arg(child)};
        id = EmbeddedStatistics::SqlIdOf(text);
    } else {
        OraBind b;
        b.name = QStringLiteral("ID");
        b.value = OraValue(id);
        const auto rows = Query(conn, QStringLiteral("SELECT SQL_FULLTEXT FROM V$SQLAREA WHERE SQL_ID = :ID"), {b});
        if (rows.isEmpty() || child != 0)
            return {QStringLiteral("SQL_ID: %1, child number: %2 cannot be found").arg(id).arg(child)};
        text = TextOf(rows[0][0]);
    }
    const QString head = QStringLiteral("SQL_ID  %1, child number %2").arg(id).arg(child);
    QStringList out{head, QString(head.size(), QLatin1Char('-'))};
    for (const QString& l : text.split(QLatin1Char('\n')))
        out << QString(l).remove(QLatin1Char('\r'));
    out << QStringLiteral(" ");
    QVector<Line> lines;
    bool sampled = false;
    try {
        QString statement = text.trimmed();
        while (statement.endsWith(QLatin1Char(';')))
            statement.chop(1);
        lines = EmbeddedExplain::Plan(conn, statement, &sampled);
    } catch (const OraError&) {
        // a statement without a plan (a block, DDL) or one that no longer compiles
    }
    if (lines.isEmpty()) {
        out << QStringLiteral("NOTE: cannot fetch plan for SQL_ID: %1, CHILD_NUMBER: %2").arg(id).arg(child)
            << QStringLiteral("      Please verify value of SQL_ID and CHILD_NUMBER; ")
            << QStringLiteral("      It could also be that the plan is no longer in cursor cache (check v$sql_plan)");
        return out;
    }
    return out + Format(lines, EmbeddedExplain::PlanHash(lines), sampled, ParseFormat(format), true);
}

EmbeddedXplan::Options EmbeddedXplan::ParseFormat(const QString& format)
{
    Options o;
    const QStringList words = format.toUpper().split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    for (const QString& w : words) {
        if (w == QLatin1String("BASIC")) {
            o.rows = o.bytes = o.cost = o.predicates = o.notes = false;
            continue;
        }
        if (w == QLatin1String("TYPICAL") || w == QLatin1String("SERIAL") || w == QLatin1String("ALL")
            || w == QLatin1String("ADVANCED")) {
            o = Options();
            continue;
        }
        const bool on = !w.startsWith(QLatin1Char('-'));
        const QString what = w.startsWith(QLatin1Char('-')) || w.startsWith(QLatin1Char('+')) ? w.mid(1) : w;
        if (what == QLatin1String("ROWS"))
            o.rows = on;
        else if (what == QLatin1String("BYTES"))
            o.bytes = on;
        else if (what == QLatin1String("COST"))
            o.cost = on;
        else if (what == QLatin1String("PREDICATE"))
            o.predicates = on;
        else if (what == QLatin1String("NOTE"))
            o.notes = on;
        else if (what == QLatin1String("PLAN_HASH"))
            o.planHash = on;
    }
    return o;
}

QString EmbeddedXplan::Figure(qint64 value)
{
    if (value < 100000)
        return QString::number(value);
    static const char units[] = {'K', 'M', 'G', 'T', 'P', 'E'};
    double v = double(value);
    for (char unit : units) {
        v /= 1000;
        if (qRound64(v) < 10000)
            return QString::number(qRound64(v)) + QLatin1Char(unit);
    }
    return QString::number(qRound64(v)) + QLatin1Char('E');
}

QStringList EmbeddedXplan::Format(const QVector<Line>& lines, quint32 planHash, bool sampled, const Options& o, bool cursor)
{
    QStringList out;
    if (o.planHash)
        out << QStringLiteral("Plan hash value: %1").arg(planHash) << QStringLiteral(" ");
    bool anyBytes = false;
    // The operations' column is as wide as its widest line, the heading's one blank aside.
    int idWidth = 3, opWidth = int(QStringLiteral("Operation").size()) + 1, nameWidth = 4, costWidth = 5;
    for (const Line& l : lines) {
        anyBytes = anyBytes || l.bytes > 0;
        idWidth = qMax(idWidth, int(QString::number(l.id).size()));
        const QString op = l.options.isEmpty() ? l.operation : l.operation + QLatin1Char(' ') + l.options;
        opWidth = qMax(opWidth, int(l.depth + op.size()));
        nameWidth = qMax(nameWidth, int(l.objectName.size()));
        costWidth = qMax(costWidth, int(Figure(qMax<qint64>(0, l.cost)).size()));
    }
    const bool bytes = o.bytes && anyBytes;
    QVector<bool> marked(lines.size());
    for (int i = 0; i < lines.size(); ++i)
        marked[i] = o.predicates && (!lines[i].access.isEmpty() || !lines[i].filter.isEmpty());

    const auto row = [&](const QString& id, const QString& op, const QString& name, const QString& rows, const QString& bytesText,
                         const QString& cost, const QString& time) {
        QString s = QStringLiteral("|%1|%2|%3|").arg(id, op, name);
        if (o.rows)
            s += rows + QLatin1Char('|');
        if (bytes)
            s += bytesText + QLatin1Char('|');
        if (o.cost)
            s += cost + QLatin1Char('|') + time + QLatin1Char('|');
        return s;
    };
    const auto cell = [](const QString& text, int width) { return QLatin1Char(' ') + text.leftJustified(width) + QLatin1Char(' '); };
    const auto opCell = [](const QString& text, int width) { return QLatin1Char(' ') + text.leftJustified(width); };
    const auto number = [](qint64 v, int width) {
        return QLatin1Char(' ') + (v < 0 ? QString() : EmbeddedXplan::Figure(v)).rightJustified(width) + QLatin1Char(' ');
    };
    const QString header = row(cell(QStringLiteral("Id"), idWidth), opCell(QStringLiteral("Operation"), opWidth),
                               cell(QStringLiteral("Name"), nameWidth), cell(QStringLiteral("Rows"), 5), cell(QStringLiteral("Bytes"), 5),
                               QLatin1Char(' ') + QStringLiteral("Cost (%CPU)").rightJustified(costWidth + 6),
                               cell(QStringLiteral("Time"), 8));
    const QString rule(header.size(), QLatin1Char('-'));
    out << rule << header << rule;
    for (int i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        const QString op = l.options.isEmpty() ? l.operation : l.operation + QLatin1Char(' ') + l.options;
        const QString id = (marked[i] ? QStringLiteral("*") : QStringLiteral(" ")) + QString::number(l.id).rightJustified(idWidth)
                           + QLatin1Char(' ');
        const bool root = cursor && l.id == 0;
        QString cost = QString(costWidth + 7, QLatin1Char(' '));
        if (l.cost >= 0) {
            const qint64 pct = root ? 100 : l.cost > 0 ? qRound64(double(l.cost - qMin(l.cost, l.ioCost)) * 100.0 / double(l.cost)) : 0;
            cost = QLatin1Char(' ') + Figure(l.cost).rightJustified(costWidth) + QLatin1Char(' ')
                   + QStringLiteral("(%1)").arg(pct).rightJustified(5);
        }
        out << row(id, opCell(QString(l.depth, QLatin1Char(' ')) + op, opWidth), cell(l.objectName, nameWidth),
                   number(root ? -1 : l.cardinality, 5), number(root || l.bytes <= 0 ? -1 : l.bytes, 5), cost,
                   cell(root || l.time < 0 ? QString() : Elapsed(l.time), 8));
    }
    out << rule;
    if (o.predicates && std::find(marked.begin(), marked.end(), true) != marked.end()) {
        out << QStringLiteral(" ") << QStringLiteral("Predicate Information (identified by operation id):")
            << QStringLiteral("---------------------------------------------------") << QStringLiteral(" ");
        for (int i = 0; i < lines.size(); ++i) {
            if (!marked[i])
                continue;
            const QString lead = QString::number(lines[i].id).rightJustified(4) + QStringLiteral(" - ");
            bool first = true;
            for (const auto& p : {qMakePair(QStringLiteral("access"), lines[i].access), qMakePair(QStringLiteral("filter"), lines[i].filter)}) {
                if (p.second.isEmpty())
                    continue;
                out << (first ? lead : QString(lead.size(), QLatin1Char(' '))) + p.first + QLatin1Char('(') + p.second + QLatin1Char(')');
                first = false;
            }
        }
    }
    if (o.notes && sampled)
        out << QStringLiteral(" ") << QStringLiteral("Note") << QStringLiteral("-----")
            << QStringLiteral("   - dynamic statistics used: dynamic sampling (level=2)");
    return out;
}
