#include "ora/embedded/EmbeddedCheckConditions.h"

#include "ora/embedded/EmbeddedLexer.h"

#include <QRegularExpression>

namespace {
using Token = EmbeddedLexer::Token;
using Kind = EmbeddedLexer::Kind;

// tvk_written(text as written, condition): the condition, the text kept for the dictionary.
const QString kWritten = QStringLiteral("tvk_written('");
} // namespace

bool EmbeddedCheckConditions::Holds(const QString& ddl)
{
    static const QRegularExpression table(QStringLiteral("^\\s*(?:CREATE\\s+(?:GLOBAL\\s+TEMPORARY\\s+)?|ALTER\\s+)TABLE\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return table.match(ddl).hasMatch() && !Find(ddl).isEmpty();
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
    const QVector<Check> checks = Find(ddl);
    QString out = ddl;
    for (int i = checks.size() - 1; i >= 0; --i) {
        const QString condition = ddl.mid(checks[i].from, checks[i].to - checks[i].from).trimmed();
        const QString sql = translate(QStringLiteral("SELECT 1 FROM %1 WHERE (%2)").arg(table, condition));
        const int where = int(sql.indexOf(QLatin1String(" WHERE ")));
        // A condition the engine evaluates as the server does stays as written.
        if (where < 0 || !sql.contains(QLatin1String("ora_numcmp(")))
            continue;
        out.replace(checks[i].from, checks[i].to - checks[i].from,
                    kWritten + QString(condition).replace(u'\'', QLatin1String("''")) + QStringLiteral("', ") + sql.mid(where + 7) + u')');
    }
    return out;
}
