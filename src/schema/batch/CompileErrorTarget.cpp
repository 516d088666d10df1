#include "schema/batch/CompileErrorTarget.h"

#include <QStringList>

namespace {
// Words split at blanks outside double quotes.
QStringList Words(const QString& text)
{
    QStringList words;
    QString word;
    bool quoted = false;
    for (QChar ch : text) {
        if (ch == u'"')
            quoted = !quoted;
        if (ch == u' ' && !quoted) {
            if (!word.isEmpty())
                words << word;
            word.clear();
        } else {
            word += ch;
        }
    }
    if (!word.isEmpty())
        words << word;
    return words;
}

// One part of a name: quoted, it keeps its case; bare, it is upper-cased.
QString Part(const QString& part)
{
    const QString p = part.trimmed();
    if (p.startsWith(u'"'))
        return QString(p).remove(u'"');
    return p.toUpper().remove(u'"');
}

// The parts of a dotted name, dots inside quotes kept.
QStringList Parts(const QString& name)
{
    QStringList parts;
    QString part;
    bool quoted = false;
    for (QChar ch : name) {
        if (ch == u'"')
            quoted = !quoted;
        if (ch == u'.' && !quoted) {
            parts << part;
            part.clear();
        } else {
            part += ch;
        }
    }
    parts << part;
    return parts;
}
} // namespace

bool CompileErrorTarget::Wanted(const QString& statement)
{
    return statement.contains(QLatin1String("ALTER FUNCTION")) || statement.contains(QLatin1String("ALTER PROCEDURE"))
           || statement.contains(QLatin1String("ALTER PACKAGE"));
}

CompileErrorTarget CompileErrorTarget::Parse(const QString& statement, const QString& sessionUser)
{
    CompileErrorTarget t;
    QString text = statement;
    text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
    text.replace(u'(', u' ');
    text = text.trimmed();
    QStringList words = Words(text);
    if (!words.isEmpty() && words.first().compare(QLatin1String("ALTER"), Qt::CaseInsensitive) == 0)
        words.removeFirst();
    if (words.isEmpty())
        return t;
    t.type = words.takeFirst().toUpper().remove(u'"');
    QString name = words.isEmpty() ? QString() : words.takeFirst();
    if (name.compare(QLatin1String("BODY"), Qt::CaseInsensitive) == 0) {
        t.type += QStringLiteral(" BODY");
        name = words.isEmpty() ? QString() : words.takeFirst();
    }
    const QStringList parts = Parts(name);
    if (parts.size() > 1) {
        t.owner = Part(parts[0]);
        t.name = Part(parts[1]);
    } else {
        t.name = Part(name);
    }
    // an unqualified name is the session user's, as the server resolved it
    if (t.owner.isEmpty())
        t.owner = sessionUser.toUpper();
    return t;
}

PanelQuery CompileErrorTarget::Errors(const QString& ofType) const
{
    return PanelQuery{QStringLiteral("SELECT TYPE || ' ' || LINE, TEXT FROM SYS.ALL_ERRORS WHERE OWNER = :owner AND TYPE = "
                                     ":type AND NAME = :name ORDER BY LINE, TEXT"),
                      {{QStringLiteral("owner"), owner}, {QStringLiteral("type"), ofType}, {QStringLiteral("name"), name}}};
}
