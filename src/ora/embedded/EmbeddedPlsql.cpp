#include "ora/embedded/EmbeddedPlsql.h"

#include "ora/core/OraCursor.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypes.h"
#include "ora/embedded/EmbeddedConnection.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "ora/embedded/EmbeddedText.h"

#include <QRegularExpression>

namespace {
OraError NotDeclared(const QString& name, int line, int col)
{
    return OraError(6550,
                    QStringLiteral("ORA-06550: line %1, column %2:\nPLS-00201: identifier '%3' must be declared\n"
                                   "ORA-06550: line %1, column %2:\nPL/SQL: Statement ignored")
                        .arg(line).arg(col).arg(name));
}

QStringList SplitTopLevel(const QString& text, QChar separator)
{
    return EmbeddedText::SplitTopLevel(text, separator);
}

QStringList SplitStatements(const QString& body) { return SplitTopLevel(body, QLatin1Char(';')); }

QStringList SplitArgs(const QString& args)
{
    QStringList out = SplitTopLevel(args, QLatin1Char(','));
    // Named notation: "buffer_size => 100" keeps the value.
    for (QString& a : out) {
        const int arrow = a.indexOf(QLatin1String("=>"));
        if (arrow >= 0)
            a = a.mid(arrow + 2).trimmed();
    }
    return out;
}

OraBind* FindBind(QVector<OraBind>& binds, const QString& arg)
{
    if (!arg.startsWith(QLatin1Char(':')))
        return nullptr;
    const QString name = arg.mid(1).trimmed();
    for (OraBind& b : binds)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    throw OraError::Server(1008, QStringLiteral("not all variables bound"));
}

OraValue Evaluate(EmbeddedConnection& conn, const QString& expr, QVector<OraBind>& binds)
{
    QVector<OraBind> local = binds;
    auto cursor = conn.RunSql(QStringLiteral("SELECT ") + expr, local, false);
    QVector<QVector<OraValue>> rows;
    cursor->Fetch(1, rows);
    return rows.isEmpty() || rows[0].isEmpty() ? OraValue() : rows[0][0];
}
} // namespace

void EmbeddedPlsql::CheckPackages(const QString& block)
{
    static const QStringList missing = {QStringLiteral("DBMS_SQLTUNE")};
    int line = 1, col = 1;
    for (int i = 0; i < block.size();) {
        const QChar c = block.at(i);
        auto advance = [&](int to) {
            for (; i < to && i < block.size(); ++i) {
                if (block.at(i) == QLatin1Char('\n')) {
                    ++line;
                    col = 1;
                } else {
                    ++col;
                }
            }
        };
        if (c == QLatin1Char('\'')) {
            int end = i + 1;
            while (end < block.size()) {
                if (block.at(end) == QLatin1Char('\'') && (end + 1 >= block.size() || block.at(end + 1) != QLatin1Char('\'')))
                    break;
                end += block.at(end) == QLatin1Char('\'') ? 2 : 1;
            }
            advance(end + 1);
        } else if (block.mid(i, 2) == QLatin1String("--")) {
            const int end = int(block.indexOf(QLatin1Char('\n'), i));
            advance(end < 0 ? int(block.size()) : end);
        } else if (block.mid(i, 2) == QLatin1String("/*")) {
            const int end = int(block.indexOf(QLatin1String("*/"), i + 2));
            advance(end < 0 ? int(block.size()) : end + 2);
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int end = i;
            while (end < block.size() && (block.at(end).isLetterOrNumber() || block.at(end) == QLatin1Char('_') ||
                                          block.at(end) == QLatin1Char('$') || block.at(end) == QLatin1Char('#')))
                ++end;
            const QString word = block.mid(i, end - i).toUpper();
            if (missing.contains(word))
                throw NotDeclared(word, line, col);
            advance(end);
        } else {
            advance(i + 1);
        }
    }
}

void EmbeddedPlsql::Run(EmbeddedConnection& conn, const QString& block, QVector<OraBind>& binds)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*BEGIN\\b(.*)\\bEND\\s*;?\\s*/?\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = whole.match(block);
    if (!m.hasMatch()) {
        throw OraError(6550, QStringLiteral("ORA-06550: line 1, column 1:\nPLS-00103: Encountered the symbol \"%1\" "
                                            "which the demo instance does not run")
                                 .arg(block.trimmed().section(QRegularExpression(QStringLiteral("\\s")), 0, 0).toUpper()));
    }
    static const QRegularExpression call(QStringLiteral("^([A-Za-z_][\\w$#.]*)\\s*(?:\\((.*)\\))?$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    for (const QString& stmt : SplitStatements(m.captured(1))) {
        if (stmt.isEmpty() || stmt.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
            continue;
        const int col = qMax(1, int(block.indexOf(stmt) + 1));
        // A REF CURSOR bind opened for a query: its rows are fetched as the caller reads them.
        static const QRegularExpression open(QStringLiteral("^OPEN\\s+(:\\s*[A-Za-z_][\\w$#]*)\\s+FOR\\s+(.+)$"),
                                             QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        if (const auto o = open.match(stmt); o.hasMatch()) {
            OraBind* target = FindBind(binds, o.captured(1).remove(QLatin1Char(' ')));
            const QString query = o.captured(2).trimmed();
            const int at = qMax(1, int(block.indexOf(query) + 1));
            if (target->serverType != OraType::Cursor)
                throw OraError(6550, QStringLiteral("ORA-06550: line 1, column %1:\nPLS-00382: expression is of wrong type").arg(col));
            const QString first = query.section(QRegularExpression(QStringLiteral("[\\s(]")), 0, 0).toUpper();
            if (first != QLatin1String("SELECT") && first != QLatin1String("WITH"))
                throw OraError(6550, QStringLiteral("ORA-06550: line 1, column %1:\nPLS-00103: Encountered the symbol \"%2\" "
                                                    "when expecting one of the following:\n\n   ( select with").arg(at).arg(first));
            QVector<OraBind> local = binds;
            target->cursor = std::shared_ptr<OraCursor>(conn.RunSql(query, local, false));
            continue;
        }
        // A bind assigned from an expression: the one assignment a block of the demo can make.
        static const QRegularExpression assign(QStringLiteral("^(:\\s*[A-Za-z_][\\w$#]*)\\s*:=\\s*(.+)$"),
                                               QRegularExpression::DotMatchesEverythingOption);
        if (const auto a = assign.match(stmt); a.hasMatch()) {
            OraBind* target = FindBind(binds, a.captured(1).remove(QLatin1Char(' ')));
            target->value = Evaluate(conn, a.captured(2), binds);
            continue;
        }
        const auto c = call.match(stmt);
        if (!c.hasMatch())
            throw NotDeclared(stmt.section(QLatin1Char(' '), 0, 0).toUpper(), 1, col);
        const QString name = c.captured(1).toUpper();
        const QStringList args = SplitArgs(c.captured(2));
        if (name == QLatin1String("DBMS_OUTPUT.ENABLE")) {
            conn.m_outputEnabled = true;
        } else if (name == QLatin1String("DBMS_OUTPUT.DISABLE")) {
            conn.m_outputEnabled = false;
            conn.m_outputLines.clear();
            conn.m_outputPartial.clear();
        } else if (name == QLatin1String("DBMS_OUTPUT.PUT_LINE") || name == QLatin1String("DBMS_OUTPUT.PUT")) {
            if (args.size() != 1)
                throw OraError(6550, QStringLiteral("ORA-06550: line 1, column %1:\nPLS-00306: wrong number or types of "
                                                    "arguments in call to '%2'").arg(col).arg(name.section(QLatin1Char('.'), 1)));
            const QString text = Evaluate(conn, args[0], binds).ToInvariantString();
            if (conn.m_outputEnabled) {
                conn.m_outputPartial += text;
                if (name.endsWith(QLatin1String("_LINE"))) {
                    conn.m_outputLines << conn.m_outputPartial;
                    conn.m_outputPartial.clear();
                }
            }
        } else if (name == QLatin1String("DBMS_OUTPUT.NEW_LINE")) {
            if (conn.m_outputEnabled) {
                conn.m_outputLines << conn.m_outputPartial;
                conn.m_outputPartial.clear();
            }
        } else if (name == QLatin1String("DBMS_OUTPUT.GET_LINE") && args.size() == 2) {
            OraBind* line = FindBind(binds, args[0]);
            OraBind* status = FindBind(binds, args[1]);
            if (!line || !status)
                throw OraError(6550, QStringLiteral("ORA-06550: line 1, column %1:\nPLS-00363: expression cannot be used as an assignment target").arg(col));
            if (conn.m_outputLines.isEmpty()) {
                line->value = OraValue();
                status->value = OraValue(qint64(1));
            } else {
                line->value = OraValue(conn.m_outputLines.takeFirst());
                status->value = OraValue(qint64(0));
            }
        } else if (name == QLatin1String("DBMS_OUTPUT.GET_LINES") && args.size() == 2) {
            OraBind* lines = FindBind(binds, args[0]);
            OraBind* count = FindBind(binds, args[1]);
            if (!lines || !count)
                throw OraError(6550, QStringLiteral("ORA-06550: line 1, column %1:\nPLS-00363: expression cannot be used as an assignment target").arg(col));
            qint64 want = count->value.ToInt64();
            if (lines->isArray && lines->arraySize > 0)
                want = qMin<qint64>(want, lines->arraySize);
            lines->elements.clear();
            qint64 n = 0;
            while (n < want && !conn.m_outputLines.isEmpty()) {
                lines->elements.push_back(OraValue(conn.m_outputLines.takeFirst()));
                ++n;
            }
            count->value = OraValue(n);
        } else if (name == QLatin1String("DBMS_METADATA.SET_TRANSFORM_PARAM") && args.size() == 3) {
            const QString flag = args[2].trimmed().toUpper();
            if (flag != QLatin1String("TRUE") && flag != QLatin1String("FALSE"))
                throw OraError(6550, QStringLiteral("ORA-06550: line 1, column %1:\nPLS-00306: wrong number or types of arguments in call to 'SET_TRANSFORM_PARAM'").arg(col));
            QVector<OraBind> call(1);
            call[0].name = QStringLiteral("p");
            call[0].value = Evaluate(conn, args[1], binds);
            QVector<QVector<OraValue>> none;
            conn.RunSql(QStringLiteral("SELECT tvk_md_set_transform_param(:p, %1)").arg(flag == QLatin1String("TRUE") ? 1 : 0), call, false)
                ->Fetch(1, none);
        } else if (name == QLatin1String("DBMS_APPLICATION_INFO.SET_MODULE") && args.size() == 2) {
            EmbeddedInstance::Get().SetModule(conn.Sid(), Evaluate(conn, args[0], binds).ToInvariantString(),
                                              Evaluate(conn, args[1], binds).ToInvariantString());
        } else if (name == QLatin1String("DBMS_APPLICATION_INFO.SET_ACTION") && args.size() == 1) {
            const auto s = EmbeddedInstance::Get().Session(conn.Sid());
            EmbeddedInstance::Get().SetModule(conn.Sid(), s.module, Evaluate(conn, args[0], binds).ToInvariantString());
        } else {
            throw NotDeclared(name, 1, col);
        }
    }
}
