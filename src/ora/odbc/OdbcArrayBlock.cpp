#include "ora/odbc/OdbcArrayBlock.h"

#include "ora/core/OraBindScanner.h"

#include <QRegularExpression>

namespace {
bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#')
           || c == QLatin1Char('.') || c == QLatin1Char('"');
}
} // namespace

std::optional<OdbcArrayBlock::CallSite> OdbcArrayBlock::Locate(const QString& block, int placeholder)
{
    // The open parentheses before the placeholder, each with the start of its current argument.
    struct Open {
        int paren;
        int argStart;
        int commas;
    };
    QVector<Open> open;
    const int n = block.size();
    for (int i = 0; i < placeholder && i < n; ++i) {
        const QChar c = block[i];
        const QChar next = i + 1 < n ? block[i + 1] : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = block.indexOf(c, i + 1);
            i = end < 0 ? n : end;
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i < n && block[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const int end = block.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('(')) {
            open.push_back({i, i + 1, 0});
        } else if (c == QLatin1Char(')') && !open.isEmpty()) {
            open.pop_back();
        } else if (c == QLatin1Char(',') && !open.isEmpty()) {
            ++open.back().commas;
            open.back().argStart = i + 1;
        }
    }
    if (open.isEmpty())
        return std::nullopt;
    const Open& o = open.back();
    // A whole argument: nothing but its name (named notation) before it, a comma or ")" after.
    static const QRegularExpression named(QStringLiteral("^\\s*(?:([A-Za-z_][\\w$#]*)\\s*=>\\s*)?$"));
    const auto before = named.match(block.mid(o.argStart, placeholder - o.argStart));
    if (!before.hasMatch())
        return std::nullopt;
    int after = placeholder + 1;
    while (after < n && (block[after].isLetterOrNumber() || block[after] == QLatin1Char('_') || block[after] == QLatin1Char('$')
                         || block[after] == QLatin1Char('#') || block[after] == QLatin1Char('"')))
        ++after;
    while (after < n && block[after].isSpace())
        ++after;
    if (after >= n || (block[after] != QLatin1Char(',') && block[after] != QLatin1Char(')')))
        return std::nullopt;
    int end = o.paren;
    while (end > 0 && block[end - 1].isSpace())
        --end;
    int start = end;
    while (start > 0 && IsNameChar(block[start - 1]))
        --start;
    if (start == end)
        return std::nullopt;
    CallSite site;
    site.name = block.mid(start, end - start);
    site.position = o.commas + 1;
    site.argument = before.captured(1).toUpper();
    return site;
}

QString OdbcArrayBlock::ScalarName(int table, int element)
{
    return QStringLiteral("TVK_T%1_%2").arg(table + 1).arg(element + 1);
}

QString OdbcArrayBlock::Compose(const QString& block, const QVector<Table>& tables)
{
    const auto local = [](int k) { return QStringLiteral("TVK_T%1").arg(k + 1); };
    // The block as written, each array's placeholder replaced by its table.
    QString inner;
    int last = 0;
    for (const auto& p : OraBindScanner::Scan(block)) {
        for (int k = 0; k < tables.size(); ++k) {
            if (tables[k].bind.compare(p.name, Qt::CaseInsensitive) != 0)
                continue;
            inner += block.mid(last, p.position - last) + local(k);
            last = p.position + p.length;
        }
    }
    inner += block.mid(last);
    inner = inner.trimmed();
    while (inner.endsWith(QLatin1Char('/')))
        inner = inner.chopped(1).trimmed();
    if (!inner.endsWith(QLatin1Char(';')))
        inner += QLatin1Char(';');

    QString out = QStringLiteral("DECLARE\n");
    for (int k = 0; k < tables.size(); ++k)
        out += QStringLiteral("  %1 %2;\n").arg(local(k), tables[k].type);
    out += QStringLiteral("BEGIN\n");
    for (int k = 0; k < tables.size(); ++k) {
        const Table& t = tables[k];
        if (!t.indexed) {
            out += QStringLiteral("  %1 := %2();\n").arg(local(k), t.type);
            if (t.inputs > 0)
                out += QStringLiteral("  %1.EXTEND(%2);\n").arg(local(k)).arg(t.inputs);
        }
        for (int e = 0; e < t.inputs; ++e)
            out += QStringLiteral("  %1(%2) := :%3;\n").arg(local(k)).arg(e + 1).arg(ScalarName(k, e));
    }
    out += inner + QLatin1Char('\n');
    for (int k = 0; k < tables.size(); ++k)
        for (int e = 0; e < tables[k].outputs; ++e)
            out += QStringLiteral("  :%1 := CASE WHEN %2.EXISTS(%3) THEN %2(%3) END;\n").arg(ScalarName(k, e), local(k)).arg(e + 1);
    out += QStringLiteral("END;");
    return out;
}
