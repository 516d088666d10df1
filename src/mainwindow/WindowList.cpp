#include "mainwindow/WindowList.h"

QString WindowList::WindowText(const QString& number, const QString& caption)
{
    const QString digits = QStringLiteral("00") + number;
    return digits.right(2) + QLatin1Char(':') + caption;
}

QString WindowList::ShortText(const QString& text)
{
    return text.size() <= 25 ? text : text.left(25) + QStringLiteral("..");
}

QString WindowList::IconKey(const QString& kind)
{
    static const QList<QPair<QString, QString>> icons = {
        {QStringLiteral("SqlWin"), QStringLiteral("SQLWIN")},     {QStringLiteral("ProWin"), QStringLiteral("PROCEDURE")},
        {QStringLiteral("ObjWin"), QStringLiteral("OBJECT")},     {QStringLiteral("DatWin"), QStringLiteral("DATA")},
        {QStringLiteral("SesWin"), QStringLiteral("SESSION")},    {QStringLiteral("TopSQL"), QStringLiteral("SQL")},
        {QStringLiteral("SrhObj"), QStringLiteral("OSEARCH")},    {QStringLiteral("Storage"), QStringLiteral("STORAGE")},
        {QStringLiteral("ParWin"), QStringLiteral("PARAMETER")},  {QStringLiteral("BinWin"), QStringLiteral("BIN")},
        {QStringLiteral("Security"), QStringLiteral("SECURITY")}, {QStringLiteral("DebWin"), QStringLiteral("DEBUG")}};
    for (const auto& i : icons) {
        if (i.first == kind)
            return i.second;
    }
    return {};
}

void WindowList::Append(const QString& key, const QString& caption, const QString& iconKey)
{
    Entry e;
    e.key = key;
    e.text = WindowText(key, caption);
    e.shortText = ShortText(e.text);
    e.iconKey = iconKey;
    m_entries.append(e);
}

int WindowList::IndexOf(const QString& key) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].key == key)
            return i;
    }
    return -1;
}

bool WindowList::UpdateCaption(const QString& key, const QString& caption)
{
    if (key.trimmed().isEmpty())
        return false;
    const int i = IndexOf(key);
    if (i < 0)
        return false;
    m_entries[i].text = WindowText(key, caption);
    m_entries[i].shortText = ShortText(m_entries[i].text);
    return true;
}

bool WindowList::Remove(const QString& key)
{
    const int i = IndexOf(key);
    if (i < 0)
        return false;
    m_entries.removeAt(i);
    return true;
}

void WindowList::ScrollLeft()
{
    for (int i = int(m_entries.size()) - 1; i >= 0; --i) {
        if (!m_entries[i].visible) {
            m_entries[i].visible = true;
            return;
        }
    }
}

void WindowList::ScrollRight()
{
    for (int i = 0; i < int(m_entries.size()) - 1; ++i) {
        if (m_entries[i].visible) {
            m_entries[i].visible = false;
            return;
        }
    }
}

void WindowList::Select(const QString& activeKey, int availableWidth, const std::function<int(int)>& right)
{
    int p = -1;
    for (int i = 0; i < m_entries.size(); ++i) {
        m_entries[i].checked = !activeKey.isEmpty() && m_entries[i].key == activeKey;
        if (m_entries[i].checked && p < 0)
            p = i;
    }
    if (p < 0)
        return;
    for (int i = 0; i < p && right && availableWidth < right(p); ++i)
        m_entries[i].visible = false;
    for (int i = p; i < m_entries.size(); ++i) {
        if (m_entries[i].visible)
            break;
        m_entries[i].visible = true;
    }
}
