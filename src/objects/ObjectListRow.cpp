/*
 * Turns one result row into what the object list shows: a name, a picture number, a tag and a
 * ghosted flag. Map picks the picture from the kind first and lets an INVALID or DISABLED status
 * replace it afterwards.
 */
#include "objects/ObjectListRow.h"

#include "common/ImageLists.h"

int ObjectListRow::GetKindIcon(int kind)
{
    if (kind >= 0 && kind <= 9)
        return kind + 1;
    switch (kind) {
    case 10: return 18;
    case 11: return 19;
    case 12: return 21;
    default: return 0;
    }
}

int ObjectListRow::SynonymIcon(const QString& targetType)
{
    static const QStringList keys = ImageLists::Keys(QStringLiteral("ilucObjLv"));
    const int i = targetType.isEmpty() ? -1 : int(keys.indexOf(targetType));
    return i < 0 ? kGenericObject : i + 1;
}

ObjectListRow ObjectListRow::Map(int kind, const QStringList& columns)
{
    ObjectListRow row;
    row.name = columns.value(0);
    const QString fifth = columns.value(4);
    if (kind == 0 || kind == 1) // tables and indexes
        row.icon = fifth == QLatin1String("YES") ? kPartitioned : GetKindIcon(kind);
    else if (kind == 9) { // synonyms
        row.targetType = fifth;
        row.icon = SynonymIcon(fifth);
    } else
        row.icon = GetKindIcon(kind);
    row.tag = columns.value(2) + QLatin1Char('\t') + columns.value(3);
    const QString status = columns.value(1);
    // This must come after the kind picture is chosen: an INVALID partitioned table gets picture
    // 13 first and ends with 14.
    if (status == QLatin1String("INVALID") || status == QLatin1String("DISABLED")) {
        row.ghosted = true;
        row.icon = kInvalid;
    }
    return row;
}
