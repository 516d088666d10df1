// The bar list gallery: every bar list of the monitor filled as its views fill it, to try
// as a user would. With --where it prints where its parts are on the screen.
#include "BarGallery.h"

#include "controls/flexgrid/FlexGrid.h"
#include "controls/flexgrid/FlexGridModel.h"
#include "monitor/bars/BarListGrid.h"
#include "monitor/bars/ucHBars.h"
#include "monitor/bars/ucHMBar.h"
#include "monitor/bars/ucHRBar.h"
#include "monitor/bars/ucHRTBar.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

namespace {
void Point(const char* what, const QWidget* w, const QPoint& at)
{
    const QPoint p = w->mapToGlobal(at);
    std::printf("%s %d,%d\n", what, p.x(), p.y());
}

void PrintGeometry(const BarGallery& gallery)
{
    FlexGrid* files = gallery.Files()->GetFlex();
    QHeaderView* h = files->horizontalHeader();
    for (int c = 1; c < files->Cols(); ++c)
        Point(qPrintable(QStringLiteral("files-header-%1").arg(c)), h->viewport(),
              QPoint(h->sectionViewportPosition(c - 1) + h->sectionSize(c - 1) / 2, h->height() / 2));
    Point("files-scroll-down", files->verticalScrollBar(),
          QPoint(files->verticalScrollBar()->width() / 2, files->verticalScrollBar()->height() - 5));
    Point("files-row-3", files->viewport(), files->visualRect(files->Model()->index(2, 0)).center());
    FlexGrid* sessions = gallery.Sessions()->GetFlex();
    Point("sessions-row-4", sessions->viewport(), sessions->visualRect(sessions->Model()->index(3, 1)).center());
    const QToolButton* button = gallery.Sessions()->MenuButton();
    Point("sessions-button", button, button->rect().center());
    auto* top = static_cast<BarListGrid*>(gallery.TopSql()->GetFlex());
    Point("topsql-bar-2", top->viewport(), top->BarRect(2, 5).center());
    auto* times = static_cast<BarListGrid*>(gallery.ServiceTimes()->GetFlex());
    Point("times-bar-1", times->viewport(), times->BarRect(1, 4).center());
    for (int i = 0; i < gallery.Stacked()->gItems(); ++i)
        if (gallery.Stacked()->SegmentVisible(i)) {
            Point("stacked-segment", gallery.Stacked(), QPoint(gallery.Stacked()->SegmentLeft(i) / 15 + 3, 5));
            break;
        }
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Dialogs::SetProductName(QStringLiteral("Halvane"));
    BarGallery gallery;
    gallery.resize(1580, 960);
    gallery.move(10, 10);
    gallery.show();
    gallery.Refresh();
    gallery.Refresh();
    if (app.arguments().contains(QStringLiteral("--where")))
        QTimer::singleShot(500, &gallery, [&gallery] { PrintGeometry(gallery); });
    return app.exec();
}
