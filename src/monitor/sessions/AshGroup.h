#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The session history detail pane without its widgets: the totals by event of the clicked
// row's samples, their sums by wait class, and the sample rows, newest first.
class AshGroup {
public:
    // The current filter (predicates each beginning with " and ") is appended as it is.
    static QString Summary(const QString& filter);
    static QString Samples(const QString& filter);
    // The class shown beside an event: "Using CPU" for the CPU rows, else the class of the
    // event in the event tables, empty for an event they do not name.
    struct Classes {
        QStringList names;   // by class index
        QStringList enabled; // "1" when shown
        QStringList events;  // sorted in code order
        QStringList eventClass;
        static Classes FromGlobals();
        int ClassOf(const QString& event) const;
        int CpuClass() const;
    };
    static QString ClassName(const QString& event, const Classes& c);
    // One total per class index (totals in hundredths of a second, parallel to events).
    static QVector<double> ClassTotals(const QStringList& events, const QVector<double>& totals, const Classes& c);
};
