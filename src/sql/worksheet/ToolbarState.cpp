#include "sql/worksheet/ToolbarState.h"

#include "sql/worksheet/WorksheetToolbar.h"

void ToolbarState::Init(WorksheetToolbar* toolbar, const QVector<bool>& enabled, const QVector<int>& values,
                        const QStringList& keys, const QVector<int>& images)
{
    m_toolbar = toolbar;
    m_buttons.clear();
    const int n = toolbar ? toolbar->ButtonCount() : 0;
    m_buttons.resize(n);
    for (int i = 0; i < n; ++i) {
        Button& b = m_buttons[i];
        b.key = i < keys.size() ? keys.at(i) : QString();
        b.enabled = i < enabled.size() && enabled.at(i);
        b.value = i < values.size() ? values.at(i) : 0;
        b.image = i < images.size() ? images.at(i) : 0;
    }
}

void ToolbarState::Save()
{
    if (!m_toolbar)
        return;
    const int n = m_toolbar->ButtonCount();
    m_buttons.resize(n);
    for (int i = 0; i < n; ++i) {
        Button& b = m_buttons[i];
        b.key = m_toolbar->Key(i);
        b.enabled = m_toolbar->Enabled(i);
        b.value = m_toolbar->Value(i);
        b.image = m_toolbar->Image(i);
    }
}

void ToolbarState::Restore()
{
    if (!m_toolbar)
        return;
    const int n = qMin(m_toolbar->ButtonCount(), int(m_buttons.size()));
    for (int i = 0; i < n; ++i) {
        if (m_toolbar->Tag(i) == QLatin1String("s"))
            continue;
        const Button& b = m_buttons.at(i);
        if (m_toolbar->Enabled(i) != b.enabled)
            m_toolbar->SetEnabled(i, b.enabled);
        if (m_toolbar->Value(i) != b.value)
            m_toolbar->SetValue(i, b.value);
        if (b.image > 0 && m_toolbar->Image(i) != b.image)
            m_toolbar->SetImage(i, b.image);
    }
    m_toolbar->Refresh();
}

bool ToolbarState::SetEnabled(const QString& key, bool enabled)
{
    if (!m_toolbar)
        return true;
    const int i = m_toolbar->IndexOf(key);
    if (i < 0)
        return false;
    m_toolbar->SetEnabled(i, enabled);
    return true;
}

bool ToolbarState::SetValue(const QString& key, int value)
{
    if (!m_toolbar)
        return true;
    const int i = m_toolbar->IndexOf(key);
    if (i < 0)
        return false;
    m_toolbar->SetValue(i, value);
    return true;
}

void ToolbarState::Clear()
{
    m_toolbar = nullptr;
    m_buttons.clear();
}
