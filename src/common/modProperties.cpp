/*
 * Stores and reads program options as text under the current user's registry key. GetOrSaveProp is
 * the general entry: it asks OptionSection for the key's section, then reads or writes through
 * GetRegSetting or SaveRegSetting. Both build the path with SectionKey, so a value is found again
 * only while its key maps to the same section.
 */
#include "common/modProperties.h"

#include "common/SetVal.h"

#include <QSet>

namespace {
QString SectionKey(const QString& section)
{
    // "editor" becomes a subkey of kTvkKey; an empty section is kTvkKey itself, without a trailing
    // backslash.
    return section.isEmpty() ? kTvkKey : kTvkKey + QLatin1Char('\\') + section;
}
} // namespace

void SaveRegSetting(const QString& section, const QString& key, const QString& value)
{
    SetRegValue(HKEY_CURRENT_USER, SectionKey(section), key, value);
}

QString GetRegSetting(const QString& section, const QString& key, const QString& defaultValue)
{
    QString v = GetRegValue(HKEY_CURRENT_USER, SectionKey(section), key);
    // Missing and empty look the same here, so saving empty text brings the default back on the
    // next read.
    return v.isEmpty() ? defaultValue : v;
}

QString OptionSection(const QString& key)
{
    // Moving a key to another set makes reads miss the value already stored under the old section.
    // A new key that is in no set is filed directly under kTvkKey.
    static const QSet<QString> general = {
        QStringLiteral("LoadLastFiles"),   QStringLiteral("ShowFullPath"),     QStringLiteral("LoadLastFolder"),
        QStringLiteral("UseFileIcon"),     QStringLiteral("RowHighlight"),     QStringLiteral("RowHighlightColor"),
        QStringLiteral("FileModifyNotice"), QStringLiteral("ClearRedoAfterSave"), QStringLiteral("XPSkin"),
        QStringLiteral("RowColorEnabled"), QStringLiteral("ObjectMultiRow"),   QStringLiteral("RowColor"),
        QStringLiteral("TitleHighlight"),  QStringLiteral("TitleHighlightColor"), QStringLiteral("DefaultTNS"),
        QStringLiteral("LogUnicode"),      QStringLiteral("MultithreadEnabled"), QStringLiteral("SelectorDefault"),
        QStringLiteral("SelectorSQLDef"),  QStringLiteral("SelectorPRODef"),   QStringLiteral("SelectorDEBDef")};
    static const QSet<QString> editor = {QStringLiteral("FontName"), QStringLiteral("FontSize"),
                                         QStringLiteral("BackColor")};
    static const QSet<QString> grid = {QStringLiteral("GridFontName"), QStringLiteral("GridFontSize")};
    if (general.contains(key))
        return QStringLiteral("general");
    if (editor.contains(key))
        return QStringLiteral("editor");
    if (grid.contains(key))
        return QStringLiteral("grid");
    if (key == QLatin1String("ContinueSearch"))
        return QStringLiteral("search");
    return QString();
}

QString GetOrSaveProp(const QVariant& key, const QVariant& value, bool save)
{
    QString k = key.toString();
    QString section = OptionSection(k);
    // Here value is the default: reading "FontSize" with 10 looks in "editor" and returns "10" if
    // nothing is stored. A bool turns into "true" or "false", both as default and when saved.
    if (!save)
        return GetRegSetting(section, k, value.toString());
    SaveRegSetting(section, k, value.toString());
    return QString();
}
