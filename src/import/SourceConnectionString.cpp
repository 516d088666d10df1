#include "import/SourceConnectionString.h"

#include <QStringList>

QString SourceConnectionString::QuoteValue(const QString& value)
{
    const bool plain = !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('=')) && !value.contains(QLatin1Char('{'))
                       && !value.contains(QLatin1Char('}')) && value.trimmed() == value;
    if (plain)
        return value;
    QString doubled = value;
    doubled.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + doubled + QLatin1Char('}');
}

QString SourceConnectionString::Pair(const QString& key, const QString& value)
{
    return key + QLatin1Char('=') + QuoteValue(value);
}

QString SourceConnectionString::Build(const Parts& p)
{
    QStringList pairs;
    const QString hdr = p.header ? QStringLiteral("YES") : QStringLiteral("NO");
    switch (p.kind) {
    case SourceKind::Excel:
        pairs << QStringLiteral("Provider=Excel") << Pair(QStringLiteral("Data Source"), p.file) << QStringLiteral("HDR=") + hdr;
        break;
    case SourceKind::Csv:
        pairs << QStringLiteral("Provider=Text") << Pair(QStringLiteral("Data Source"), p.file) << QStringLiteral("HDR=") + hdr
              << QStringLiteral("FMT=Delimited");
        break;
    case SourceKind::Access:
        pairs << QStringLiteral("Driver={MDBTools}") << Pair(QStringLiteral("DBQ"), p.file);
        if (p.withPassword)
            pairs << Pair(QStringLiteral("PWD"), p.password);
        break;
    case SourceKind::Oracle:
        pairs << QStringLiteral("Provider=Oracle") << Pair(QStringLiteral("Data Source"), p.server)
              << Pair(QStringLiteral("User ID"), p.user) << Pair(QStringLiteral("Password"), p.password);
        break;
    case SourceKind::MsSql:
        pairs << QStringLiteral("Driver={FreeTDS}") << Pair(QStringLiteral("Server"), p.server)
              << Pair(QStringLiteral("Database"), p.database);
        if (p.windowsAuthentication)
            pairs << QStringLiteral("Trusted_Connection=Yes");
        else
            pairs << Pair(QStringLiteral("UID"), p.user) << Pair(QStringLiteral("PWD"), p.password);
        break;
    case SourceKind::Other:
        return QString();
    }
    return pairs.join(QLatin1Char(';'));
}

QMap<QString, QString> SourceConnectionString::Parse(const QString& text)
{
    QMap<QString, QString> out;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const int eq = int(text.indexOf(QLatin1Char('='), i));
        const int semi = int(text.indexOf(QLatin1Char(';'), i));
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // An entry without "=" names nothing.
            if (semi < 0)
                break;
            i = semi + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed().toUpper();
        int v = eq + 1;
        while (v < n && text.at(v) == QLatin1Char(' '))
            ++v;
        QString value;
        if (v < n && text.at(v) == QLatin1Char('{')) {
            ++v;
            while (v < n) {
                if (text.at(v) == QLatin1Char('}')) {
                    if (v + 1 < n && text.at(v + 1) == QLatin1Char('}')) {
                        value += QLatin1Char('}');
                        v += 2;
                        continue;
                    }
                    ++v;
                    break;
                }
                value += text.at(v++);
            }
            const int end = int(text.indexOf(QLatin1Char(';'), v));
            i = end < 0 ? n : end + 1;
        } else {
            const int end = int(text.indexOf(QLatin1Char(';'), v));
            value = text.mid(v, (end < 0 ? n : end) - v).trimmed();
            i = end < 0 ? n : end + 1;
        }
        if (!key.isEmpty())
            out.insert(key, value);
    }
    return out;
}
