#include "common/CreateHeader.h"

#include "common/TextTrim.h"

#include <QStringList>

namespace {
QStringList g_tokens;
qsizetype g_tokenIndex = 0;

// A name part in double quotes keeps its case; any other is upper-cased.
QString NamePart(const QString& part)
{
    const QString t = TrimSpaces(part);
    if (t.contains(u'"'))
        return QString(t).remove(u'"');
    return t.toUpper();
}

// The token GetNextToken would give, without taking it.
QString PeekToken()
{
    for (qsizetype i = g_tokenIndex; i < g_tokens.size(); ++i) {
        const QString t = TrimSpaces(g_tokens[i]);
        if (!t.isEmpty())
            return t;
    }
    return QString();
}

bool IsSkippedWord(const QString& upper)
{
    return upper == QLatin1String("FORCE") || upper == QLatin1String("EDITIONABLE")
        || upper == QLatin1String("NONEDITIONABLE") || upper == QLatin1String("EDITIONING");
}
} // namespace

void SplitTokens(const QString& text)
{
    g_tokens = text.split(u' ');
    g_tokenIndex = 0;
}

QString GetNextToken()
{
    QString token;
    while (g_tokenIndex < g_tokens.size()) {
        token = TrimSpaces(g_tokens[g_tokenIndex++]);
        if (!token.isEmpty())
            break;
    }
    return token;
}

void ParseCreateHeader(const QString& source, QString& objectType, QString& objectName, QString& owner)
{
    if (source.isEmpty())
        return;
    const qsizetype at = source.indexOf(QLatin1String("CREATE"), 0, Qt::CaseInsensitive);
    if (at < 0) {
        objectType.clear();
        objectName.clear();
        owner.clear();
        return;
    }
    // Only the head matters; a bounded copy keeps this cheap on long sources.
    QString head = u' ' + source.mid(at, 32000);
    for (QChar& c : head)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    head.replace(QLatin1String(" CREATE "), QLatin1String(" "), Qt::CaseInsensitive);
    head.replace(QLatin1String(" REPLACE "), QLatin1String(" "), Qt::CaseInsensitive);
    head.replace(QLatin1String(" OR "), QLatin1String(" "), Qt::CaseInsensitive);
    head.replace(u'(', u' ');
    SplitTokens(TrimSpaces(head));

    QString type = GetNextToken().toUpper();
    // [NO] FORCE, EDITIONABLE and the like qualify the kind; they are not the kind.
    for (;;) {
        if (IsSkippedWord(type)) {
            type = GetNextToken().toUpper();
        } else if (type == QLatin1String("NO") && PeekToken().toUpper() == QLatin1String("FORCE")) {
            GetNextToken();
            type = GetNextToken().toUpper();
        } else {
            break;
        }
    }

    QString name = GetNextToken();
    if (name.toUpper() == QLatin1String("BODY")) {
        type += QLatin1String(" BODY");
        name = GetNextToken();
    }
    QString own;
    if (name.contains(u'.')) {
        const QStringList parts = name.split(u'.');
        own = NamePart(parts.value(0));
        name = NamePart(parts.value(1));
    } else {
        name = NamePart(name);
    }
    objectType = type.remove(u'"');
    objectName = name;
    owner = own;
}

int CountLinesBeforeBlock(const QString& source)
{
    QString copy = source;
    for (QChar& c : copy)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    const qsizetype d = copy.indexOf(QLatin1String(" DECLARE "), 0, Qt::CaseInsensitive);
    const qsizetype b = copy.indexOf(QLatin1String(" BEGIN "), 0, Qt::CaseInsensitive);
    // 1-based positions, 0 when absent.
    const qsizetype dp = d + 1;
    const qsizetype bp = b + 1;
    const qsizetype cut = (dp > 0 && dp < bp) ? dp : bp;
    return int(source.left(cut + 1).count(u'\n'));
}
