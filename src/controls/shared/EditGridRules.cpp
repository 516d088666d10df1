#include "controls/shared/EditGridRules.h"

namespace EditGridRules {

EditorStart StartText(int k, const QString& cellText)
{
    EditorStart s;
    if (k >= 0 && k <= 32) {
        s.text = cellText;
        s.selStart = 0;
        s.selLength = int(cellText.size());
        return s;
    }
    // Printable beyond ASCII as well, so letters such as é or Cyrillic start an edit too.
    if (k > 32 && k != 127 && k <= 0xFFFF && QChar(char16_t(k)).isPrint()) {
        s.text = QString(QChar(char16_t(k)));
        s.selStart = 1;
        return s;
    }
    return s;
}

int FilterKeyAscii(int keyAscii)
{
    if (keyAscii == 8)
        return keyAscii;
    return keyAscii < 32 ? 0 : keyAscii;
}

QString WrapInAggregate(const QString& key, const QString& text)
{
    static const struct {
        const char* key;
        const char* prefix;
    } items[] = {{"Average", "AVG( "}, {"Count", "COUNT( "}, {"Max", "MAX( "}, {"Min", "MIN( "}, {"Sum", "SUM( "}};
    for (const auto& i : items)
        if (key == QLatin1String(i.key))
            return QLatin1String(i.prefix) + text + QStringLiteral(" ) ");
    return text;
}

} // namespace EditGridRules
