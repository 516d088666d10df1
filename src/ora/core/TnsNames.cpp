#include "ora/core/TnsNames.h"

#include "ora/core/OraTextFile.h"

#include <QRegularExpression>

QString TnsNames::Lookup(const QString& fileName, const QString& alias)
{
    const QString want = alias.trimmed();
    if (want.isEmpty())
        return QString();
    QString text;
    if (!OraTextFile::ReadFile(fileName, text))
        return QString();
    // Drop comments, then walk entries "NAME[,NAME] = (...)" by paren depth.
    QString clean;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const int hash = line.indexOf(QLatin1Char('#'));
        clean += (hash >= 0 ? line.left(hash) : line) + QLatin1Char('\n');
    }
    int i = 0;
    const int n = clean.size();
    while (i < n) {
        const int eq = clean.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        const QString names = clean.mid(i, eq - i).trimmed();
        int j = eq + 1;
        while (j < n && clean[j].isSpace())
            ++j;
        if (j >= n || clean[j] != QLatin1Char('('))
            break;
        int depth = 0;
        int k = j;
        for (; k < n; ++k) {
            if (clean[k] == QLatin1Char('('))
                ++depth;
            else if (clean[k] == QLatin1Char(')') && --depth == 0)
                break;
        }
        const QString body = clean.mid(j, k + 1 - j);
        for (const QString& raw : names.split(QLatin1Char(','))) {
            const QString name = raw.trimmed();
            const QString bare = name.section(QLatin1Char('.'), 0, 0);
            if (name.compare(want, Qt::CaseInsensitive) == 0 || bare.compare(want, Qt::CaseInsensitive) == 0)
                return body.simplified().remove(QLatin1Char(' '));
        }
        i = k + 1;
    }
    return QString();
}

QString TnsNames::Value(const QString& descriptor, const QString& key)
{
    const QRegularExpression re(QStringLiteral("\\(\\s*%1\\s*=\\s*([^)]*)\\)").arg(QRegularExpression::escape(key)),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(descriptor);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

QString TnsNames::Service(const QString& descriptor)
{
    const QString s = Value(descriptor, QStringLiteral("SERVICE_NAME"));
    return s.isEmpty() ? Value(descriptor, QStringLiteral("SID")) : s;
}
