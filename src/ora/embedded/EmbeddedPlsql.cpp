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

namespace {
// One statement of a block, checked and resolved before anything of the block runs.
struct Step {
    enum Kind { Open, Assign, Call } kind = Call;
    QString name;       // the call's upper-case name
    QStringList args;
    QString expr;       // the query of OPEN, the expression of an assignment
    OraBind* target = nullptr;
    int line = 1;
    int col = 1;
};

// Line and column of offset pos in text, both counted from 1 as the compiler reports them.
void Position(const QString& text, int pos, int& line, int& col)
{
    line = 1 + int(text.left(pos).count(QLatin1Char('\n')));
    col = pos - int(text.lastIndexOf(QLatin1Char('\n'), pos - 1));
}

OraError CompileError(int line, int col, const QString& pls)
{
    return OraError(6550, QStringLiteral("ORA-06550: line %1, column %2:\n%3").arg(line).arg(col).arg(pls));
}

bool IsNumberType(int serverType)
{
    switch (serverType) {
    case OraType::Number: case OraType::SignedInteger: case OraType::Float:
    case OraType::Varnum: case OraType::Decimal: case OraType::UnsignedInteger:
        return true;
    default:
        return false;
    }
}

// The value as a bind of serverType keeps it: a number bind takes a text only when it reads as a number.
OraValue Assigned(const OraBind& target, const OraValue& v, int line)
{
    if (!IsNumberType(target.serverType) || v.IsNull() || v.GetKind() != OraValue::Kind::Text)
        return v;
    bool ok = false;
    const double d = v.ToInvariantString().trimmed().toDouble(&ok);
    if (!ok)
        throw OraError(6502, QStringLiteral("ORA-06502: PL/SQL: numeric or value error: character to number conversion error\n"
                                            "ORA-06512: at line %1").arg(line));
    if (d == double(qint64(d)))
        return OraValue(qint64(d));
    return OraValue(d);
}

Step Check(const QString& block, const QString& stmt, int pos, QVector<OraBind>& binds)
{
    static const QRegularExpression call(QStringLiteral("^([A-Za-z_][\\w$#.]*)\\s*(?:\\((.*)\\))?$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    // A REF CURSOR bind opened for a query: its rows are fetched as the caller reads them.
    static const QRegularExpression open(QStringLiteral("^OPEN\\s+(:\\s*[A-Za-z_][\\w$#]*)\\s+FOR\\s+(.+)$"),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // A bind assigned from an expression: the one assignment a block of the demo can make.
    static const QRegularExpression assign(QStringLiteral("^(:\\s*[A-Za-z_][\\w$#]*)\\s*:=\\s*(.+)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    Step step;
    Position(block, pos, step.line, step.col);
    if (const auto o = open.match(stmt); o.hasMatch()) {
        step.kind = Step::Open;
        step.target = FindBind(binds, o.captured(1).remove(QLatin1Char(' ')));
        step.expr = o.captured(2).trimmed();
        if (step.target->serverType != OraType::Cursor)
            throw CompileError(step.line, step.col, QStringLiteral("PLS-00382: expression is of wrong type"));
        const QString first = step.expr.section(QRegularExpression(QStringLiteral("[\\s(]")), 0, 0).toUpper();
        if (first != QLatin1String("SELECT") && first != QLatin1String("WITH")) {
            int line = 1, col = 1;
            Position(block, int(block.indexOf(step.expr, pos)), line, col);
            throw CompileError(line, col, QStringLiteral("PLS-00103: Encountered the symbol \"%1\" when expecting one of "
                                                         "the following:\n\n   ( select with").arg(first));
        }
        return step;
    }
    if (const auto a = assign.match(stmt); a.hasMatch()) {
        step.kind = Step::Assign;
        step.target = FindBind(binds, a.captured(1).remove(QLatin1Char(' ')));
        step.expr = a.captured(2);
        return step;
    }
    const auto c = call.match(stmt);
    if (!c.hasMatch())
        throw NotDeclared(stmt.section(QLatin1Char(' '), 0, 0).toUpper(), step.line, step.col);
    step.name = c.captured(1).toUpper();
    step.args = SplitArgs(c.captured(2));
    const QString& name = step.name;
    const int argc = int(step.args.size());
    auto wrongArgs = [&] {
        return CompileError(step.line, step.col, QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'")
                                                     .arg(name.section(QLatin1Char('.'), 1)));
    };
    auto targets = [&] {
        step.target = FindBind(binds, step.args[0]);
        OraBind* second = FindBind(binds, step.args[1]);
        if (!step.target || !second)
            throw CompileError(step.line, step.col, QStringLiteral("PLS-00363: expression cannot be used as an assignment target"));
    };
    if (name == QLatin1String("DBMS_OUTPUT.ENABLE") || name == QLatin1String("DBMS_OUTPUT.DISABLE") ||
        name == QLatin1String("DBMS_OUTPUT.NEW_LINE")) {
        return step;
    }
    if (name == QLatin1String("DBMS_OUTPUT.PUT_LINE") || name == QLatin1String("DBMS_OUTPUT.PUT")) {
        if (argc != 1)
            throw wrongArgs();
        return step;
    }
    if ((name == QLatin1String("DBMS_OUTPUT.GET_LINE") || name == QLatin1String("DBMS_OUTPUT.GET_LINES")) && argc == 2) {
        targets();
        return step;
    }
    if (name == QLatin1String("DBMS_METADATA.SET_TRANSFORM_PARAM") && argc == 3) {
        const QString flag = step.args[2].trimmed().toUpper();
        if (flag != QLatin1String("TRUE") && flag != QLatin1String("FALSE"))
            throw wrongArgs();
        return step;
    }
    if ((name == QLatin1String("DBMS_APPLICATION_INFO.SET_MODULE") && argc == 2) ||
        (name == QLatin1String("DBMS_APPLICATION_INFO.SET_ACTION") && argc == 1))
        return step;
    throw NotDeclared(name, step.line, step.col);
}
} // namespace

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
    // The whole block is checked first, as a server compiles it before running any of it:
    // a block the instance cannot run leaves no output, module or bind behind.
    QVector<Step> steps;
    int from = int(m.capturedStart(1));
    for (const QString& stmt : SplitStatements(m.captured(1))) {
        if (stmt.isEmpty())
            continue;
        const int pos = int(block.indexOf(stmt, from));
        from = pos + int(stmt.size());
        if (stmt.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0)
            steps << Check(block, stmt, pos, binds);
    }
    for (const Step& step : steps) {
        const QString& name = step.name;
        const QStringList& args = step.args;
        if (step.kind == Step::Open) {
            QVector<OraBind> local = binds;
            step.target->cursor = std::shared_ptr<OraCursor>(conn.RunSql(step.expr, local, false));
        } else if (step.kind == Step::Assign) {
            step.target->value = Assigned(*step.target, Evaluate(conn, step.expr, binds), step.line);
        } else if (name == QLatin1String("DBMS_OUTPUT.ENABLE")) {
            conn.m_outputEnabled = true;
        } else if (name == QLatin1String("DBMS_OUTPUT.DISABLE")) {
            conn.m_outputEnabled = false;
            conn.m_outputLines.clear();
            conn.m_outputPartial.clear();
        } else if (name == QLatin1String("DBMS_OUTPUT.PUT_LINE") || name == QLatin1String("DBMS_OUTPUT.PUT")) {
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
        } else if (name == QLatin1String("DBMS_OUTPUT.GET_LINE")) {
            OraBind* line = step.target;
            OraBind* status = FindBind(binds, args[1]);
            if (conn.m_outputLines.isEmpty()) {
                line->value = OraValue();
                status->value = OraValue(qint64(1));
            } else {
                line->value = OraValue(conn.m_outputLines.takeFirst());
                status->value = OraValue(qint64(0));
            }
        } else if (name == QLatin1String("DBMS_OUTPUT.GET_LINES")) {
            OraBind* lines = step.target;
            OraBind* count = FindBind(binds, args[1]);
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
        } else if (name == QLatin1String("DBMS_METADATA.SET_TRANSFORM_PARAM")) {
            const QString flag = args[2].trimmed().toUpper();
            QVector<OraBind> call(1);
            call[0].name = QStringLiteral("p");
            call[0].value = Evaluate(conn, args[1], binds);
            QVector<QVector<OraValue>> none;
            conn.RunSql(QStringLiteral("SELECT tvk_md_set_transform_param(:p, %1)").arg(flag == QLatin1String("TRUE") ? 1 : 0), call, false)
                ->Fetch(1, none);
        } else if (name == QLatin1String("DBMS_APPLICATION_INFO.SET_MODULE")) {
            EmbeddedInstance::Get().SetModule(conn.Sid(), Evaluate(conn, args[0], binds).ToInvariantString(),
                                              Evaluate(conn, args[1], binds).ToInvariantString());
        } else if (name == QLatin1String("DBMS_APPLICATION_INFO.SET_ACTION")) {
            const auto s = EmbeddedInstance::Get().Session(conn.Sid());
            EmbeddedInstance::Get().SetModule(conn.Sid(), s.module, Evaluate(conn, args[0], binds).ToInvariantString());
        }
    }
}
