#include "objects/ObjectWindowState.h"

#include <cmath>

ObjectWindowState::ObjectWindowState() : m_top(kKinds, 0)
{
    for (int i = 0; i < kKinds; ++i)
        m_tabs << i;
}

void ObjectWindowState::SelectPosition(int position)
{
    if (position >= 0 && position < m_tabs.size())
        m_selected = position;
}

bool ObjectWindowState::AnyOpenOnRight() const
{
    for (bool v : m_visible)
        if (v)
            return true;
    return false;
}

bool ObjectWindowState::OpenSelectedOnRight()
{
    if (m_tabs.size() < 2)
        return false;
    if (!AnyOpenOnRight())
        m_splitterLeft = m_windowWidth / 2;
    const int kind = SelectedKind();
    m_visible[kind] = true;
    Minimize(kind);
    Maximize(kind);
    m_tabs.removeAt(m_selected);
    // The tab that takes the removed one's place is selected, as the strip does.
    if (m_selected >= m_tabs.size())
        m_selected = int(m_tabs.size()) - 1;
    return true;
}

void ObjectWindowState::CloseKindWindow(int kind)
{
    if (!IsOpenOnRight(kind))
        return;
    m_visible[kind] = false;
    m_tabs << kind;
    Layout();
}

void ObjectWindowState::CloseAllKindWindows()
{
    for (int i = 0; i < kKinds; ++i)
        CloseKindWindow(i);
}

void ObjectWindowState::SetSize(int windowWidth, int clientWidth, int clientHeight)
{
    const bool closed = !AnyOpenOnRight();
    m_windowWidth = windowWidth;
    m_clientWidth = clientWidth;
    m_clientHeight = clientHeight;
    if (closed)
        m_splitterLeft = clientWidth;
}

void ObjectWindowState::Layout()
{
    if (!AnyOpenOnRight())
        m_splitterLeft = m_clientWidth;
    for (int i = 0; i < kKinds; ++i) {
        if (m_visible[i]) {
            m_top[i] = TabTop();
            break;
        }
    }
}

void ObjectWindowState::Maximize(int kind)
{
    int y = TabTop();
    for (int i = 0; i <= kind && i < kKinds; ++i) {
        if (!m_visible[i])
            continue;
        m_top[i] = y;
        y += kBarHeight + kBarGap;
    }
    Layout();
}

void ObjectWindowState::Minimize(int kind)
{
    const int bottom = TabTop() + TabHeight() - kBarHeight;
    int offset = TabTop();
    for (int i = kKinds - 1; i >= kind && i >= 0; --i) {
        if (!m_visible[i])
            continue;
        m_top[i] = bottom - offset;
        offset += kBarHeight + kBarGap;
    }
    Layout();
}

QVector<ObjectWindowState::PanelPlace> ObjectWindowState::KindPanels() const
{
    QVector<PanelPlace> out(kKinds);
    bool haveY = false;
    int y = 0, p = -1;
    const auto place = [&](int limit) {
        const int gap = limit - y - kPanelGap;
        out[p].top = y;
        out[p].height = gap > 0 ? gap : 0;
        out[p].visible = gap > 0;
    };
    for (int i = 0; i < kKinds; ++i) {
        if (!m_visible[i])
            continue;
        if (haveY)
            place(m_top[i]);
        y = m_top[i] + kBarHeight + kBarGap;
        p = i;
        haveY = true;
    }
    if (haveY)
        place(TabTop() + TabHeight());
    return out;
}

int ObjectWindowState::ClampBarDrag(int kind, int newTop) const
{
    int upper = TabTop();
    for (int i = kind - 1; i >= 0; --i)
        if (m_visible[i]) {
            upper = m_top[i] + kBarHeight + kBarGap;
            break;
        }
    int lower = TabTop() + TabHeight() - kBarHeight;
    for (int i = kind + 1; i < kKinds; ++i)
        if (m_visible[i]) {
            lower = m_top[i] - kBarHeight - kBarGap;
            break;
        }
    if (newTop < upper)
        return upper;
    if (newTop > lower)
        return lower;
    return newTop;
}

int ObjectWindowState::ClampSplitterMove(int newLeft) const
{
    const int low = int(std::lround(0.1 * m_windowWidth));
    const int high = int(std::lround(0.9 * m_windowWidth));
    if (newLeft < low)
        return low;
    if (newLeft > high)
        return high;
    return newLeft;
}

int ObjectWindowState::ClampSplitterRelease(int left) const
{
    if (left <= 0)
        return int(std::lround(0.1 * m_windowWidth));
    if (left > 0.9 * m_windowWidth)
        return int(std::lround(0.9 * m_windowWidth));
    return left;
}
