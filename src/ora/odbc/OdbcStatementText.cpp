#include "ora/odbc/OdbcStatementText.h"

#include "ora/core/OraBindScanner.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypes.h"

#include <QRegularExpression>

bool OdbcStatementText::IsCursorBind(const OraBind& b)
{
    return b.serverType == OraType::Cursor && b.direction != OraParamDir::Input;
}

OdbcStatementText::Result OdbcStatementText::Compose(const QString& sql, const QVector<OraBind>& binds)
{
    Result r;
    const auto places = OraBindScanner::IsDdl(sql) ? QVector<OraBindScanner::Placeholder>() : OraBindScanner::Scan(sql);
    const auto skipBlanks = [&](int i) {
        while (i < sql.size() && sql[i].isSpace())
            ++i;
        return i;
    };
    int last = 0;
    for (const auto& p : places) {
        int found = -1;
        for (int i = 0; i < binds.size(); ++i)
            if (binds[i].name.compare(p.name, Qt::CaseInsensitive) == 0)
                found = i;
        if (found < 0)
            throw OraError::Server(1008, QStringLiteral("not all variables bound"));
        r.text += sql.mid(last, p.position - last);
        last = p.position + p.length;
        if (!IsCursorBind(binds[found])) {
            r.text += QLatin1Char('?');
            r.order.push_back(found);
            continue;
        }
        // Out of the argument list with one of its commas; out of an assignment with its ":=".
        r.cursors.push_back(found);
        int end = r.text.size();
        while (end > 0 && r.text[end - 1].isSpace())
            --end;
        const int next = skipBlanks(last);
        if (end > 0 && r.text[end - 1] == QLatin1Char(',')) {
            r.text.truncate(end - 1);
        } else if (next < sql.size() && sql[next] == QLatin1Char(',')) {
            last = skipBlanks(next + 1);
        } else if (sql.mid(next, 2) == QLatin1String(":=")) {
            last = skipBlanks(next + 2);
        }
    }
    r.text += sql.mid(last);
    if (!r.cursors.isEmpty()) {
        static const QRegularExpression block(
            QStringLiteral("^\\s*BEGIN\\s+((?:\"[^\"]+\"|[\\w$#.])+\\s*(?:\\(.*\\))?)\\s*;\\s*END\\s*;?\\s*/?\\s*$"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        const auto m = block.match(r.text);
        if (m.hasMatch() && !m.captured(1).contains(QLatin1Char(';')))
            r.text = QStringLiteral("{call %1}").arg(m.captured(1).trimmed());
    }
    return r;
}

QString OdbcStatementText::Returning(const QString& dml, bool oracle, QStringList& into)
{
    static const QRegularExpression re(QStringLiteral("^(.*\\bRETURNING\\b.+?)\\s+INTO\\s+(:[\\w$#]+(?:\\s*,\\s*:[\\w$#]+)*)\\s*;?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    into.clear();
    const auto m = re.match(dml);
    if (!m.hasMatch())
        return dml;
    if (oracle)
        return QStringLiteral("BEGIN %1; END;").arg(dml.trimmed().remove(QRegularExpression(QStringLiteral(";\\s*$"))));
    for (const QString& b : m.captured(2).split(QLatin1Char(',')))
        into << b.trimmed().mid(1);
    return m.captured(1);
}
