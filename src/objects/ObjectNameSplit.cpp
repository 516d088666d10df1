/*
 * Cuts a typed search text or a list row at its dots into an owner and a name, both trimmed and in
 * upper case.
 */
#include "objects/ObjectNameSplit.h"

void ObjectNameSplit::SearchText(const QString& text, const QString& defaultOwner, QString& owner, QString& name)
{
    const QChar dot = QLatin1Char('.');
    if (!text.contains(dot)) {
        owner = defaultOwner;
        name = text;
    } else if (text.startsWith(dot)) {
        owner = QStringLiteral("%");
        name = text.mid(1);
    } else if (text.endsWith(dot)) {
        owner = text.left(text.size() - 1);
        name = QStringLiteral("%");
    } else {
        owner = text.section(dot, 0, 0);
        name = text.section(dot, 1, 1);
    }
    owner = owner.toUpper().trimmed();
    name = name.toUpper().trimmed();
}

bool ObjectNameSplit::RowText(const QString& text, QString& owner, QString& name)
{
    const QChar dot = QLatin1Char('.');
    if (!text.contains(dot)) {
        owner.clear();
        name.clear();
        return false;
    }
    // The owner is written before text is read again for the name, so a caller must not pass the
    // same string as both text and owner.
    owner = text.section(dot, 0, 0).trimmed().toUpper();
    name = text.section(dot, 1, 1).trimmed().toUpper();
    return true;
}
