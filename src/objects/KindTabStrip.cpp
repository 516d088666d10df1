#include "objects/KindTabStrip.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>
#include <climits>

namespace {
constexpr int kIcon = 13;
} // namespace

KindTabStrip::KindTabStrip(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

void KindTabStrip::SetMultiRow(bool on)
{
    m_multiRow = on;
    Relayout();
}

int KindTabStrip::addTab(const QIcon& icon, const QString& text)
{
    m_tabs.push_back({icon, text, QVariant(), QString()});
    if (m_current < 0) {
        m_current = 0;
        Relayout();
        emit currentChanged(0);
        return 0;
    }
    Relayout();
    return int(m_tabs.size()) - 1;
}

void KindTabStrip::removeTab(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    m_tabs.removeAt(index);
    const int before = m_current;
    if (m_tabs.isEmpty())
        m_current = -1;
    else if (index < m_current || m_current >= m_tabs.size())
        m_current = qMax(0, m_current - 1);
    Relayout();
    if (index == before || m_current != before)
        emit currentChanged(m_current);
}

QString KindTabStrip::tabText(int index) const
{
    return index >= 0 && index < m_tabs.size() ? m_tabs[index].text : QString();
}

void KindTabStrip::setTabData(int index, const QVariant& data)
{
    if (index >= 0 && index < m_tabs.size())
        m_tabs[index].data = data;
}

QVariant KindTabStrip::tabData(int index) const
{
    return index >= 0 && index < m_tabs.size() ? m_tabs[index].data : QVariant();
}

int KindTabStrip::IndexOfKey(const QString& key) const
{
    for (int i = 0; i < count(); ++i)
        if (tabData(i).toString() == key)
            return i;
    return -1;
}

QString KindTabStrip::CurrentKey() const
{
    return m_current < 0 ? QString() : tabData(m_current).toString();
}

bool KindTabStrip::SelectKey(const QString& key)
{
    const int i = IndexOfKey(key);
    if (i < 0)
        return false;
    if (i == m_current)
        return true;
    setCurrentIndex(i);
    return false;
}

void KindTabStrip::setTabToolTip(int index, const QString& tip)
{
    if (index >= 0 && index < m_tabs.size())
        m_tabs[index].tip = tip;
}

QString KindTabStrip::tabToolTip(int index) const
{
    return index >= 0 && index < m_tabs.size() ? m_tabs[index].tip : QString();
}

void KindTabStrip::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_tabs.size() || index == m_current)
        return;
    m_current = index;
    update();
    emit currentChanged(index);
}

QSize KindTabStrip::TabSize(const Tab& t) const
{
    // The style's own measure, as a tab bar takes it: the text fits beside the icon.
    QStyleOptionTab opt;
    opt.initFrom(this);
    opt.shape = QTabBar::RoundedNorth;
    opt.text = t.text;
    opt.icon = t.icon;
    opt.iconSize = QSize(kIcon, kIcon);
    const QFontMetrics fm = fontMetrics();
    const int hframe = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &opt, this);
    const int vframe = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &opt, this);
    // Two pixels over the rounded advance: eliding measures the unrounded one.
    const int text = fm.horizontalAdvance(t.text) + 2;
    const QSize contents(text + kIcon + 4 + hframe, qMax(fm.height(), kIcon) + vframe);
    QSize size = style()->sizeFromContents(QStyle::CT_TabBarTab, &opt, contents, this);
    // Whatever the style keeps for itself, a tab of this size shows its whole name.
    opt.rect = QRect(QPoint(), size);
    const int room = style()->subElementRect(QStyle::SE_TabBarTabText, &opt, this).width();
    if (room < text)
        size.rwidth() += text - room;
    return size;
}

QVector<QRect> KindTabStrip::Layout(int width, int* rows) const
{
    QVector<QRect> out;
    int x = 0, y = 0, row = 1;
    const int h = m_tabs.isEmpty() ? fontMetrics().height() + 10 : TabSize(m_tabs[0]).height();
    // One row: the widest tabs give up room first, so short kind names stay whole.
    int cap = INT_MAX;
    if (!m_multiRow) {
        QVector<int> widths;
        for (const Tab& t : m_tabs)
            widths << TabSize(t).width();
        std::sort(widths.begin(), widths.end());
        int total = 0;
        for (int w : widths)
            total += w;
        if (total > width) {
            // The largest cap c with sum(min(w, c)) <= width.
            int below = 0;
            for (int i = 0; i < widths.size(); ++i) {
                const int left = int(widths.size()) - i;
                const int c = (width - below) / left;
                if (c < widths[i]) {
                    cap = qMax(1, c);
                    break;
                }
                below += widths[i];
            }
        }
    }
    for (const Tab& t : m_tabs) {
        const int w = m_multiRow ? TabSize(t).width() : qMin(TabSize(t).width(), cap);
        if (m_multiRow && x > 0 && x + w > width) {
            x = 0;
            y += h;
            ++row;
        }
        out << QRect(x, y, w, h);
        x += w;
    }
    if (rows)
        *rows = row;
    return out;
}

void KindTabStrip::Relayout()
{
    m_rects = Layout(width(), nullptr);
    updateGeometry();
    update();
}

int KindTabStrip::RowCount() const
{
    int rows = 1;
    Layout(width(), &rows);
    return rows;
}

int KindTabStrip::heightForWidth(int width) const
{
    int rows = 1;
    const QVector<QRect> r = Layout(width, &rows);
    return (r.isEmpty() ? fontMetrics().height() + 10 : r.last().bottom() + 1) + 2;
}

QSize KindTabStrip::sizeHint() const
{
    return QSize(200, heightForWidth(width() > 0 ? width() : 200));
}

QRect KindTabStrip::tabRect(int index) const
{
    return index >= 0 && index < m_rects.size() ? m_rects[index] : QRect();
}

int KindTabStrip::tabAt(const QPoint& at) const
{
    for (int i = 0; i < m_rects.size(); ++i)
        if (m_rects[i].contains(at))
            return i;
    return -1;
}

void KindTabStrip::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Relayout();
}

void KindTabStrip::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    for (int i = 0; i < m_tabs.size() && i < m_rects.size(); ++i) {
        QStyleOptionTab opt;
        opt.initFrom(this);
        opt.rect = m_rects[i];
        opt.shape = QTabBar::RoundedNorth;
        opt.text = m_tabs[i].text;
        opt.icon = m_tabs[i].icon;
        opt.iconSize = QSize(kIcon, kIcon);
        // Elided to the room the style gives the text beside the icon, else it clips both ends.
        const int room = style()->subElementRect(QStyle::SE_TabBarTabText, &opt, this).width();
        opt.text = fontMetrics().elidedText(m_tabs[i].text, Qt::ElideRight, room);
        opt.position = m_tabs.size() == 1 ? QStyleOptionTab::OnlyOneTab
                       : i == 0           ? QStyleOptionTab::Beginning
                       : i == m_tabs.size() - 1 ? QStyleOptionTab::End
                                                : QStyleOptionTab::Middle;
        if (i == m_current)
            opt.state |= QStyle::State_Selected;
        if (!isEnabled())
            opt.state &= ~QStyle::State_Enabled;
        // The focus belongs to the current tab alone, marked below.
        opt.state &= ~QStyle::State_HasFocus;
        p.drawControl(QStyle::CE_TabBarTab, opt);
        if (i == m_current && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = m_rects[i].adjusted(3, 3, -3, -3);
            p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
}

void KindTabStrip::keyPressEvent(QKeyEvent* e)
{
    // Keyboard only, the arrows and Home/End choose the kind, as on any tab bar.
    int to = -1;
    switch (e->key()) {
    case Qt::Key_Left: to = m_current - 1; break;
    case Qt::Key_Right: to = m_current + 1; break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = count() - 1; break;
    default: QWidget::keyPressEvent(e); return;
    }
    if (to >= 0 && to < count()) {
        const bool focused = hasFocus();
        setCurrentIndex(to);
        // The window disables the strip while it selects the kind, which sends the focus on:
        // it comes back, so that the next key goes on choosing.
        if (focused && !hasFocus() && isEnabled())
            setFocus(Qt::TabFocusReason);
    }
    e->accept();
}

void KindTabStrip::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        const int i = tabAt(e->position().toPoint());
        if (i >= 0)
            setCurrentIndex(i);
    }
    QWidget::mousePressEvent(e);
}

bool KindTabStrip::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        const int i = tabAt(he->pos());
        // A tab too narrow for its name shows the name as its tip.
        const QString tip = i < 0 ? QString() : !m_tabs[i].tip.isEmpty() ? m_tabs[i].tip
                                             : m_rects[i].width() < TabSize(m_tabs[i]).width() ? m_tabs[i].text
                                                                                                : QString();
        if (!tip.isEmpty())
            QToolTip::showText(he->globalPos(), tip, this, m_rects[i]);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}
