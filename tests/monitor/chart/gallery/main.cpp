// The chart gallery: every chart type of the monitor's chart control with sample data, to
// try it as a user would. With --where it prints where its parts are on the screen.
#include "ChartGallery.h"

#include "monitor/chart/ChartLegend.h"
#include "monitor/chart/ChartSurface.h"
#include "monitor/chart/vChart.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTimer>

#include <cstdio>

namespace {
void PrintGeometry(const ChartGallery& gallery)
{
    for (const ChartGallery::Panel& p : gallery.Panels()) {
        const QPoint canvas = p.chart->Canvas()->mapToGlobal(QPoint(0, 0));
        const QPoint frame = p.chart->Frame()->mapToGlobal(QPoint(0, 0));
        const QPoint control = p.chart->mapToGlobal(QPoint(0, 0));
        std::printf("%s control %d,%d frame %d,%d %dx%d canvas %d,%d %dx%d\n", qPrintable(p.name), control.x(), control.y(),
                    frame.x(), frame.y(),
                    p.chart->Frame()->width(), p.chart->Frame()->height(), canvas.x(), canvas.y(),
                    p.chart->Canvas()->width(), p.chart->Canvas()->height());
        ChartLegend* legend = p.chart->Legend();
        for (int r = 1; r < legend->Rows(); ++r) {
            if (legend->isRowHidden(r))
                continue;
            const QRect cell = legend->visualRect(legend->model()->index(r, 1));
            const QPoint at = legend->viewport()->mapToGlobal(cell.center());
            const QRect check = legend->visualRect(legend->model()->index(r, 0));
            const QPoint c = legend->viewport()->mapToGlobal(check.center());
            std::printf("  row %d %s colour %d,%d check %d,%d\n", r, qPrintable(legend->Label(r)), at.x(), at.y(), c.x(), c.y());
        }
        for (QToolButton* b : {p.chart->LeftButton(), p.chart->RightButton(),
                           p.chart->UpButton(), p.chart->DownButton()}) {
            if (b->isVisible()) {
                const QPoint at = b->mapToGlobal(b->rect().center());
                std::printf("  button %s %d,%d\n", qPrintable(b->objectName()), at.x(), at.y());
            }
        }
    }
    for (const QWidget* w : gallery.findChildren<QWidget*>()) {
        if (!w->objectName().isEmpty() && !qobject_cast<const vChart*>(w) && w->isVisible()
            && (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w)
                || qobject_cast<const QPlainTextEdit*>(w))) {
            const QPoint at = w->mapToGlobal(w->rect().center());
            std::printf("widget %s %d,%d\n", qPrintable(w->objectName()), at.x(), at.y());
        }
    }
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Dialogs::SetProductName(QStringLiteral("Halvane"));
    ChartGallery gallery;
    gallery.resize(1580, 960);
    gallery.move(10, 10);
    gallery.show();
    gallery.Refresh();
    if (app.arguments().contains(QStringLiteral("--where")))
        QTimer::singleShot(500, &gallery, [&gallery] { PrintGeometry(gallery); });
    return app.exec();
}
