#include "ora/embedded/plsql/PlsqlCurrentOf.h"

#include "ora/embedded/plsql/PlsqlLexer.h"

namespace {
using Kind = PlsqlLexer::Kind;

bool IsWord(const PlsqlLexer::Token& t, const char* word)
{
    return t.kind == Kind::Word && t.text == QLatin1String(word);
}

bool IsPunct(const PlsqlLexer::Token& t, const char* p)
{
    return t.kind == Kind::Punct && t.text == QLatin1String(p);
}
} // namespace

QString PlsqlCurrentOf::WithRowid(const QString& query)
{
    const QVector<PlsqlLexer::Token> tokens = PlsqlLexer::Tokens(query);
    if (tokens.isEmpty() || !IsWord(tokens[0], "SELECT"))
        return {};
    static const QStringList clauses{QStringLiteral("WHERE"), QStringLiteral("FOR"), QStringLiteral("ORDER"), QStringLiteral("GROUP"),
                                     QStringLiteral("HAVING"), QStringLiteral("CONNECT"), QStringLiteral("START")};
    int depth = 0;
    int from = -1, forUpdate = -1;
    bool inFrom = false;
    for (int i = 0; i < tokens.size(); ++i) {
        const PlsqlLexer::Token& t = tokens[i];
        if (IsPunct(t, "("))
            ++depth;
        else if (IsPunct(t, ")"))
            --depth;
        if (depth != 0)
            continue;
        if (from < 0 && IsWord(t, "FROM")) {
            from = i;
            inFrom = true;
            continue;
        }
        if (IsWord(t, "UNION") || IsWord(t, "INTERSECT") || IsWord(t, "MINUS") || IsWord(t, "JOIN"))
            return {};
        if (inFrom && t.kind == Kind::Word && clauses.contains(t.text))
            inFrom = false;
        // Two tables: which one's row the cursor stands on is not told.
        if (inFrom && IsPunct(t, ","))
            return {};
        if (i + 1 < tokens.size() && IsWord(t, "FOR") && IsWord(tokens[i + 1], "UPDATE"))
            forUpdate = i;
    }
    // FROM [owner.]table [alias]
    if (from < 0 || forUpdate < 0 || from + 1 >= tokens.size())
        return {};
    int k = from + 1;
    if (tokens[k].kind != Kind::Word && tokens[k].kind != Kind::Quoted)
        return {};
    QString table = query.mid(tokens[k].pos, tokens[k].end - tokens[k].pos);
    ++k;
    if (k + 1 < tokens.size() && IsPunct(tokens[k], ".") && (tokens[k + 1].kind == Kind::Word || tokens[k + 1].kind == Kind::Quoted)) {
        table = query.mid(tokens[from + 1].pos, tokens[k + 1].end - tokens[from + 1].pos);
        k += 2;
    }
    QString alias = table;
    if (k < tokens.size() && (tokens[k].kind == Kind::Quoted || (tokens[k].kind == Kind::Word && !clauses.contains(tokens[k].text))))
        alias = query.mid(tokens[k].pos, tokens[k].end - tokens[k].pos);
    QString out = query;
    out.insert(tokens[from].pos, QStringLiteral(", ") + alias + QStringLiteral(".ROWID "));
    // A select list of * alone takes the table's columns by its name, as ", ROWID" needs.
    if (from == 2 && IsPunct(tokens[1], "*"))
        out.replace(tokens[1].pos, 1, alias + QStringLiteral(".*"));
    return out;
}

QString PlsqlCurrentOf::Rewritten(const QString& dml, QString* cursor, int* at)
{
    const QVector<PlsqlLexer::Token> tokens = PlsqlLexer::Tokens(dml);
    for (int i = 0; i + 3 < tokens.size(); ++i) {
        if (!IsWord(tokens[i], "WHERE") || !IsWord(tokens[i + 1], "CURRENT") || !IsWord(tokens[i + 2], "OF"))
            continue;
        const PlsqlLexer::Token& name = tokens[i + 3];
        if (name.kind != Kind::Word && name.kind != Kind::Quoted)
            return {};
        *cursor = name.kind == Kind::Quoted ? name.text : name.text.toUpper();
        *at = name.pos;
        QString out = dml;
        out.replace(tokens[i + 1].pos, name.end - tokens[i + 1].pos, QStringLiteral("ROWID = ") + BindName());
        return out;
    }
    return {};
}
