#include "sql/WorksheetSet.h"

QString WorksheetSet::RefusalText() const
{
    if (Count() < Limit)
        return {};
    return QStringLiteral("You can create at most ") + QString::number(Limit)
        + QStringLiteral(" Workspaces per SQLWindow !");
}

int WorksheetSet::NextIndex() const
{
    int top = 0;
    for (const Tab& t : m_tabs)
        top = qMax(top, t.index);
    return top + 1;
}

int WorksheetSet::Append(int index)
{
    Tab t;
    t.index = index;
    t.caption = QStringLiteral("Untitled-") + QString::number(index);
    m_tabs.append(t);
    m_selected = Count();
    return m_selected;
}

void WorksheetSet::Remove(int index)
{
    const int pos = PositionOf(index);
    if (pos == 0)
        return;
    const int keep = SelectedIndex();
    m_tabs.remove(pos - 1);
    if (keep != index && PositionOf(keep) > 0)
        m_selected = PositionOf(keep);
    else
        m_selected = qMin(pos, Count());
}

int WorksheetSet::PositionOf(int index) const
{
    for (int i = 0; i < m_tabs.size(); ++i)
        if (m_tabs.at(i).index == index)
            return i + 1;
    return 0;
}

int WorksheetSet::IndexAt(int position) const
{
    const Tab* t = TabAt(position);
    return t ? t->index : 0;
}

WorksheetSet::Tab* WorksheetSet::TabAt(int position)
{
    return position >= 1 && position <= Count() ? &m_tabs[position - 1] : nullptr;
}

const WorksheetSet::Tab* WorksheetSet::TabAt(int position) const
{
    return position >= 1 && position <= Count() ? &m_tabs.at(position - 1) : nullptr;
}

WorksheetSet::Tab* WorksheetSet::TabOf(int index) { return TabAt(PositionOf(index)); }

QVector<int> WorksheetSet::Indexes() const
{
    QVector<int> out;
    for (const Tab& t : m_tabs)
        out << t.index;
    return out;
}

void WorksheetSet::Select(int position)
{
    if (position >= 1 && position <= Count())
        m_selected = position;
}

int WorksheetSet::KeySwitchTarget(int keyCode, int shift) const
{
    if (shift != CtrlMask || m_selected == 0)
        return 0;
    if (keyCode == 37 && m_selected > 1)
        return m_selected - 1;
    if (keyCode == 39 && m_selected < Count())
        return m_selected + 1;
    return 0;
}

QString WorksheetSet::ImageForMode(int mode, bool isChange)
{
    switch (mode) {
    case 0: return isChange ? QStringLiteral("EDIT") : QStringLiteral("NEW");
    case 1: return QStringLiteral("LIB");
    case 2: return QStringLiteral("SQL");
    case 3: return QStringLiteral("MASTER");
    default: return {};
    }
}
