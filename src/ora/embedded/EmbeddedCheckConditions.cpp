#include "ora/embedded/EmbeddedCheckConditions.h"

#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedColumnRules.h"
#include "ora/embedded/EmbeddedLexer.h"

#include <QRegularExpression>

#include <algorithm>

namespace {
using Token = EmbeddedLexer::Token;
using Kind = EmbeddedLexer::Kind;

// tvk_written(text as written, condition): the condition, the text kept for the dictionary.
const QString kWritten = QStringLiteral("tvk_written('");

// A virtual column, "[type] [GENERATED ALWAYS] AS (expression)": its expression between the
// parentheses and the type declared, empty when none is.
struct Virtual {
    int from, to;
    QString type;
};
QVector<Virtual> VirtualExpressions(const QString& tableText)
{
    const QVector<Token> t = EmbeddedLexer::Tokens(tableText);
    QVector<Virtual> out;
    for (int i = 0; i + 2 < t.size(); ++i) {
        if (!EmbeddedLexer::Is(t[i], "AS") || t[i + 1].text != QLatin1String("(") || EmbeddedLexer::Is(t[i + 2], "SELECT")
            || EmbeddedLexer::Is(t[i + 2], "WITH"))
            continue;
        // Back over GENERATED ALWAYS and the type to the column's name.
        int head = i;
        if (head >= 2 && EmbeddedLexer::Is(t[head - 1], "ALWAYS") && EmbeddedLexer::Is(t[head - 2], "GENERATED"))
            head -= 2;
        int start = head - 1, depth = 0;
        for (; start >= 0; --start) {
            depth -= EmbeddedLexer::Nesting(t[start].text);
            if (depth < 0 || (depth == 0 && (t[start].text == QLatin1String(",") || EmbeddedLexer::Is(t[start], "ADD"))))
                break;
        }
        QString type;
        if (start + 2 < head)
            type = tableText.mid(t[start + 2].pos, t[head].pos - t[start + 2].pos).trimmed();
        const int close = EmbeddedLexer::Closing(t, i + 1);
        out.push_back({t[i + 1].pos + 1, close < t.size() ? t[close].pos : int(tableText.size()), type});
        i = close;
    }
    return out;
}
} // namespace

bool EmbeddedCheckConditions::Holds(const QString& ddl)
{
    static const QRegularExpression table(QStringLiteral("^\\s*(?:CREATE\\s+(?:GLOBAL\\s+TEMPORARY\\s+)?|ALTER\\s+)TABLE\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return table.match(ddl).hasMatch() && (!Find(ddl).isEmpty() || !VirtualExpressions(ddl).isEmpty());
}

QVector<EmbeddedCheckConditions::Check> EmbeddedCheckConditions::Find(const QString& tableText)
{
    const QVector<Token> t = EmbeddedLexer::Tokens(tableText);
    QVector<Check> out;
    QString name;
    bool afterConstraint = false;
    for (int i = 0; i < t.size(); ++i) {
        const Token& k = t[i];
        if (k.kind == Kind::Quoted || k.kind == Kind::String) {
            if (afterConstraint)
                name = k.kind == Kind::Quoted ? k.text : k.text.toUpper();
            afterConstraint = false;
            continue;
        }
        if (k.kind != Kind::Word && k.kind != Kind::Number)
            continue;
        if (afterConstraint) {
            name = k.text;
            afterConstraint = false;
        } else if (EmbeddedLexer::Is(k, "CONSTRAINT")) {
            afterConstraint = true;
        } else if (EmbeddedLexer::Is(k, "CHECK") && i + 1 < t.size() && t[i + 1].text == QLatin1String("(")) {
            int depth = 0, close = i + 1;
            for (; close < t.size(); ++close) {
                depth += EmbeddedLexer::Nesting(t[close].text);
                if (depth == 0)
                    break;
            }
            out.push_back({t[i + 1].pos + 1, close < t.size() ? t[close].pos : int(tableText.size()), name});
            name.clear();
            i = close;
        } else if (!EmbeddedLexer::Is(k, "NOT") && !EmbeddedLexer::Is(k, "NULL")) {
            name.clear();
        }
    }
    return out;
}

QString EmbeddedCheckConditions::AsWritten(const QString& stored)
{
    const QString s = stored.trimmed();
    if (!s.startsWith(kWritten))
        return s;
    QString out;
    for (int i = int(kWritten.size()); i < s.size(); ++i) {
        if (s[i] == u'\'') {
            if (i + 1 < s.size() && s[i + 1] == u'\'') {
                ++i;
            } else {
                break;
            }
        }
        out += s[i];
    }
    return out;
}

QString EmbeddedCheckConditions::WithoutConditions(const QString& ddl)
{
    QString out = ddl;
    const QVector<Check> checks = Find(ddl);
    for (auto c = checks.crbegin(); c != checks.crend(); ++c)
        out.replace(c->from, c->to - c->from, QStringLiteral("1"));
    return out;
}

QString EmbeddedCheckConditions::CreateTable(const QString& ddl, const Translate& translate)
{
    const QVector<Token> t = EmbeddedLexer::Tokens(ddl);
    int at = 1;
    while (at < t.size() && !EmbeddedLexer::Is(t[at], "TABLE"))
        ++at;
    if (at + 1 >= t.size() || !(EmbeddedLexer::Is(t[0], "CREATE") || EmbeddedLexer::Is(t[0], "ALTER")))
        return ddl;
    // The table's name as written, with its owner.
    int last = at + 1;
    if (last + 2 < t.size() && t[last + 1].text == QLatin1String("."))
        last += 2;
    const QString table = ddl.mid(t[at + 1].pos, (last + 1 < t.size() ? t[last + 1].pos : int(ddl.size())) - t[at + 1].pos).trimmed();
    // Each CHECK's condition and each virtual column's expression, from the last on.
    struct Span {
        int from, to;
        bool condition;
        QString type;
    };
    QVector<Span> spans;
    for (const Check& c : Find(ddl))
        spans.push_back({c.from, c.to, true, QString()});
    for (const auto& v : VirtualExpressions(ddl))
        spans.push_back({v.from, v.to, false, v.type});
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from > b.from; });
    static const QString item = QStringLiteral(" AS \"TVK_VIRTUAL\" FROM ");
    QString out = ddl;
    for (const Span& p : spans) {
        const QString written = ddl.mid(p.from, p.to - p.from).trimmed();
        QString engine;
        if (p.condition) {
            const QString sql = translate(QStringLiteral("SELECT 1 FROM %1 WHERE (%2)").arg(table, written));
            const int where = int(sql.indexOf(QLatin1String(" WHERE ")));
            if (where >= 0)
                engine = sql.mid(where + 7);
        } else {
            const QString sql = translate(QStringLiteral("SELECT (%2) tvk_virtual FROM %1").arg(table, written));
            const int end = int(sql.lastIndexOf(item));
            if (sql.startsWith(QLatin1String("SELECT ")) && end > 0)
                engine = sql.mid(7, end - 7);
            // The value converts to the column's type, as a value written to it would.
            if (!engine.isEmpty() && !p.type.isEmpty() && EmbeddedColumnRules::Fits(p.type))
                engine = QStringLiteral("ora_fit(%1, %2)").arg(engine, SqlQuote::Literal(p.type));
        }
        // What the engine evaluates as the server does stays as written; what needs the
        // instance's own operators (division, ||, comparisons) or its JSON functions is kept translated.
        if (!engine.contains(QLatin1String("ora_")) && !engine.contains(QLatin1String("tvk_json_"), Qt::CaseInsensitive)
            && !engine.contains(QLatin1String("tvk_is_json"), Qt::CaseInsensitive))
            continue;
        out.replace(p.from, p.to - p.from, kWritten + QString(written).replace(u'\'', QLatin1String("''")) + QStringLiteral("', ") + engine + u')');
    }
    return out;
}
