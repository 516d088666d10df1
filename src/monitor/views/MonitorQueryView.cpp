#include "monitor/views/MonitorQueryView.h"

#include "controls/shared/KeyedToolbar.h"
#include "monitor/shell/frmRunSQL.h"
#include "monitor/views/MonitorViewParts.h"
#include "platform/Twips.h"

#include <QTabBar>

MonitorQueryView::MonitorQueryView(frmRunSQL& run, QWidget* parent, const QString& name, const QString& helpPage,
                                   bool refreshMenu)
    : QWidget(parent), m_run(run)
{
    setObjectName(name);
    // It covers the main window's toolbar row with its own.
    setAutoFillBackground(true);
    Toolbar1 = MonitorViewParts::RefreshToolbar(this, refreshMenu);
    Toolbar2 = MonitorViewParts::HelpToolbar(this, helpPage);
    TabStrip1 = MonitorViewParts::TabStrip(this);
}

void MonitorQueryView::EnableObjects(bool enable)
{
    Toolbar1->setEnabled(enable);
    TabStrip1->setEnabled(enable);
}

QString MonitorQueryView::SelectedKey() const { return TabStrip1->tabData(TabStrip1->currentIndex()).toString(); }

void MonitorQueryView::SelectTab(const QString& key)
{
    for (int i = 0; i < TabStrip1->count(); ++i)
        if (TabStrip1->tabData(i).toString() == key)
            emit TabStrip1->tabBarClicked(i);
}

void MonitorQueryView::OnTabClick(const std::function<void()>& onClick)
{
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this, onClick](int index) {
        if (index < 0 || !TabStrip1->isEnabled())
            return;
        TabStrip1->setCurrentIndex(index);
        onClick();
    });
}

int MonitorQueryView::PlaceHeader()
{
    const QSize bar = Toolbar1->sizeHint();
    Toolbar1->setGeometry(0, 0, bar.width(), bar.height());
    const QSize help = Toolbar2->sizeHint();
    Toolbar2->setGeometry(width() - help.width(), 0, help.width(), help.height());
    const int tabTop = bar.height() + Twips::ToPixelsY(20);
    const int tabHeight = TabStrip1->sizeHint().height();
    TabStrip1->setGeometry(0, tabTop, width(), tabHeight);
    return tabTop + tabHeight;
}

OraDynasetPtr MonitorQueryView::Open(const QString& sql, qint64 rowLimit)
{
    return MonitorViewParts::Open(m_run, sql, this, rowLimit);
}

void MonitorQueryView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Layout();
}

void MonitorQueryView::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The toolbars know their size once shown.
    Layout();
}
