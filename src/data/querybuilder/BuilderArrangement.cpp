#include "data/querybuilder/BuilderArrangement.h"

#include "data/querybuilder/SplitterBar.h"
#include "platform/Twips.h"

#include <QAction>
#include <QTabBar>
#include <QToolBar>

namespace {
QRect ToPixels(const QRect& r)
{
    return QRect(Twips::ToPixelsX(r.left()), Twips::ToPixelsY(r.top()), Twips::ToPixelsX(r.width()),
                 Twips::ToPixelsY(r.height()));
}
} // namespace

BuilderArrangement::BuilderArrangement(const Targets& t, QObject* parent) : QObject(parent), m_t(t)
{
    if (m_t.picture1) {
        connect(m_t.picture1, &SplitterBar::Dragged, this, [this](int x) {
            m_state.picture1.r.moveLeft(BuilderLayout::DragRightSplitter(m_state, m_metrics, x));
            m_t.picture1->move(Twips::ToPixelsX(m_state.picture1.r.left()), 0);
        });
        connect(m_t.picture1, &SplitterBar::Released, this, &BuilderArrangement::Arrange);
        connect(m_t.picture1, &SplitterBar::DoubleClicked, this, [this] {
            Measure();
            BuilderLayout::CollapseRight(m_state, m_metrics);
            Apply();
        });
    }
    if (m_t.picture2) {
        connect(m_t.picture2, &SplitterBar::Dragged, this, [this](int x) {
            m_state.picture2.r.moveLeft(BuilderLayout::DragLeftSplitter(m_state, m_metrics, x));
            m_t.picture2->move(Twips::ToPixelsX(m_state.picture2.r.left()), 0);
        });
        connect(m_t.picture2, &SplitterBar::Released, this, &BuilderArrangement::Arrange);
        connect(m_t.picture2, &SplitterBar::DoubleClicked, this, [this] {
            Measure();
            BuilderLayout::CollapseLeft(m_state, m_metrics);
            Apply();
        });
    }
}

void BuilderArrangement::Measure()
{
    QWidget* h = m_t.host;
    m_state.W = h ? Twips::FromPixelsX(h->width()) : 0;
    m_state.H = h ? Twips::FromPixelsY(h->height()) : 0;
    if (m_t.toolbar1) {
        m_metrics.toolbar1Height = Twips::FromPixelsY(m_t.toolbar1->sizeHint().height());
        const QList<QAction*> actions = m_t.toolbar1->actions();
        int right = 0;
        for (QAction* a : actions)
            if (a->isVisible())
                right = std::max(right, m_t.toolbar1->actionGeometry(a).right() + 1);
        m_metrics.lastButtonRight = Twips::FromPixelsX(right);
    }
    if (m_t.ucDropdown1)
        m_metrics.dropdownHeight = Twips::FromPixelsY(m_t.ucDropdown1->sizeHint().height());
    if (m_t.tabStrip2) {
        m_metrics.tabClientLeft = 0;
        m_metrics.tabClientWidthLoss = 0;
        m_metrics.tabClientTop = Twips::FromPixelsY(m_t.tabStrip2->sizeHint().height());
    }
}

void BuilderArrangement::Put(QWidget* w, const BuilderLayout::Place& p, bool setVisible)
{
    if (!w)
        return;
    w->setGeometry(ToPixels(p.r));
    if (setVisible)
        w->setVisible(p.visible);
}

void BuilderArrangement::Apply()
{
    const auto& s = m_state;
    Put(m_t.picture1, s.picture1);
    Put(m_t.picture2, s.picture2);
    Put(m_t.schemaBrowser, s.tabStrip1);
    Put(m_t.toolbar1, s.toolbar1);
    if (m_t.ucDropdown1) {
        Put(m_t.ucDropdown1, s.ucDropdown1, true);
        m_t.ucDropdown1->raise();
    }
    Put(m_t.txtZone, s.txtZone);
    Put(m_t.workspace, s.rtbSQL); // the viewport and both scroll bars
    Put(m_t.rtbSQL, s.rtbSQL);
    if (m_t.tabStrip2) {
        // the strip itself is one tab row high; the panels lie below it
        BuilderLayout::Place strip = s.tabStrip2;
        strip.r.setHeight(m_metrics.tabClientTop);
        Put(m_t.tabStrip2, strip, true);
    }
    for (int i = 0; i < kPanels; ++i) {
        Put(m_t.picTitle[i], s.picTitle[i]);
        Put(m_t.lbTitle[i], s.lbTitle[i]);
        Put(m_t.imgUp[i], s.imgUp[i], true);
        Put(m_t.imgDown[i], s.imgDown[i], true);
        Put(m_t.imgClear[i], s.imgClear[i], true);
        Put(m_t.ucEdit[i], s.ucEdit[i], !s.showTab);
        if (m_t.setColumnWidths)
            m_t.setColumnWidths(i, s.colWidth[i]);
    }
}

void BuilderArrangement::Arrange()
{
    Measure();
    for (int i = 0; i < kPanels; ++i)
        if (m_t.columnWidths)
            m_state.colWidth[i] = m_t.columnWidths(i);
    BuilderLayout::Arrange(m_state, m_metrics);
    Apply();
}

void BuilderArrangement::InitSpace()
{
    Measure();
    m_state.picture2.r.moveLeft(2500);
    m_state.picture1.r.moveLeft(BuilderLayout::Round(m_state.W * 3.0 / 4.0));
    Arrange();
}

void BuilderArrangement::Shown()
{
    Measure();
    if (!m_state.showTab)
        BuilderLayout::InitStackedTops(m_state, m_metrics);
    InitSpace();
}

void BuilderArrangement::TitlePress(int i)
{
    if (m_state.showTab || i <= 0 || i >= kPanels || !m_t.picTitle[i])
        return;
    m_titleArmed[i] = true;
    m_t.picTitle[i]->raise();
    QPalette p = m_t.picTitle[i]->palette();
    m_titleColor[i] = p.color(QPalette::Window);
    p.setColor(QPalette::Window, Qt::black);
    m_t.picTitle[i]->setPalette(p);
}

void BuilderArrangement::TitleMove(int i, int offset)
{
    if (i <= 0 || i >= kPanels || !m_titleArmed[i])
        return;
    m_state.picTitle[i].r.moveTop(BuilderLayout::DragTitle(m_state, m_metrics, i, offset));
    if (m_t.picTitle[i]) {
        m_t.picTitle[i]->move(m_t.picTitle[i]->x(), Twips::ToPixelsY(m_state.picTitle[i].r.top()));
        m_t.picTitle[i]->raise();
    }
}

void BuilderArrangement::TitleRelease(int i)
{
    if (m_state.showTab || i <= 0 || i >= kPanels)
        return;
    if (m_titleArmed[i])
        Arrange();
    m_titleArmed[i] = false;
    if (m_t.picTitle[i]) {
        QPalette p = m_t.picTitle[i]->palette();
        p.setColor(QPalette::Window, m_titleColor[i]);
        m_t.picTitle[i]->setPalette(p);
    }
}

void BuilderArrangement::TitleUp(int i)
{
    Measure();
    BuilderLayout::TitleUp(m_state, m_metrics, i);
    Apply();
}

void BuilderArrangement::TitleDown(int i)
{
    Measure();
    BuilderLayout::TitleDown(m_state, m_metrics, i);
    Apply();
}
