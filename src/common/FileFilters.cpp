#include "common/FileFilters.h"

#include "common/SetVal.h"

#include "platform/WaitCursor.h"

namespace {
const char* const kBuiltIn =
    "SQL (*.sql)|*.sql|FUNCTION (*.fun)|*.fun|PROCEDURE (*.pro)|*.pro|PACKAGE (*.pks)|*.pks|"
    "PACKAGE BODY (*.pkb)|*.pkb|TRIGGER (*.tgr)|*.tgr|TEXT (*.txt)|*.txt|All Files (*.*)|*.*";

} // namespace

QString GetFileFilters(const QString& text, int* index)
{
    WaitCursor wait;
    QStringList names;
    int count = 0;
    ListRegSubKeys(QStringLiteral("FilenameFilters"), names, count);
    if (count == 0)
        return QString::fromLatin1(kBuiltIn);
    QString result;
    for (int i = 0; i < count; ++i) {
        QString key = kTvkKey + QStringLiteral("\\FilenameFilters\\") + names[i];
        QString desc = GetRegValue(HKEY_CURRENT_USER, key, QStringLiteral("desc"));
        QString filter = GetRegValue(HKEY_CURRENT_USER, key, QStringLiteral("filter"));
        if (!text.isEmpty() && index && filter.contains(text, Qt::CaseInsensitive))
            *index = i + 1;
        if (!desc.isEmpty()) {
            if (!result.isEmpty())
                result += QLatin1Char('|');
            result += desc + QLatin1Char('|') + filter;
        }
    }
    return result;
}
