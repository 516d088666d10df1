#include "sql/worksheet/WorksheetLayout.h"

#include <algorithm>

void WorksheetLayout::SetSize(int widthTwips, int heightTwips)
{
    m_width = std::max(0, widthTwips);
    m_height = std::max(0, heightTwips);
}

void WorksheetLayout::SetSplitterTop(int top)
{
    const int lowest = m_height - kSplitterHeight - kGap;
    if (top > lowest)
        top = lowest;
    if (top < kGap)
        top = kGap;
    m_top = top;
}

void WorksheetLayout::DragBy(int y) { SetSplitterTop(m_top + y); }

void WorksheetLayout::Collapse() { m_top = std::max(kGap, m_height - kSplitterHeight - kGap); }

QRect WorksheetLayout::TopArea() const { return QRect(0, 0, m_width, std::max(0, m_top - kGap)); }

QRect WorksheetLayout::Splitter() const { return QRect(0, m_top, m_width, kSplitterHeight); }

QRect WorksheetLayout::Tabs() const
{
    const int top = m_top + kSplitterHeight + kGap;
    return QRect(0, top, m_width, std::max(0, m_height - top));
}
