#pragma once

#include "dba/sessions/clsMyTable.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The service time of one sample by wait class, and its top wait events: CPU from the
// statistic "CPU used by this session", waits from the wait-event history, each event
// placed in its class by the program's event tables (gEventNames, gEventClassIdx,
// gWaitClassNames, gWaitClassEnabled, gMaxWaitClass).
class ServiceTimeBreakdown {
public:
    static constexpr const char* kCpuStatistic = "CPU used by this session";

    struct Pies {
        QStringList series;      // "Total(ms)", "Last(ms)"
        QStringList slices;      // class names by slice, "Using CPU" first
        QVector<QVector<double>> values; // [series][slice]
    };
    struct Event {
        QString name;
        double time = 0; // hundredths of a second
    };
    struct TopEvents {
        QVector<Event> rows; // largest first
        double total = 0;    // the bars are scaled to it
    };

    // One slice per class but Idle, in class order with Using CPU first; idle and unknown
    // events, and events of classes past the highest class, count nowhere.
    static Pies Pie(const clsMyTable& stats, const clsMyTable& events, qint32 row);
    // The events of the selected class (-1: every enabled class) with a time above 0 in the
    // mode; the CPU row whenever the CPU class is shown, even at 0.
    static TopEvents Top(const clsMyTable& stats, const clsMyTable& events, qint32 row, bool last, int classTag);
    // The index of a class name, -1 when no class has it.
    static int ClassIndex(const QString& name);
    // The wait-class tabs: "All" (tag -1), then each enabled class.
    static QVector<QPair<QString, int>> Tabs();
    // The width of an event's bar in a cell of the given width, halves to even; 0 without a total.
    static int BarWidth(double time, double total, int cellWidth);
};
