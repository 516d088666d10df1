#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The wait classes and the class of every event, as the dashboard reads them: a copy of the
// tables loaded at start-up, so the builders can be given any set.
struct WaitClasses {
    QStringList names;
    std::vector<qint64> colours;
    std::vector<bool> enabled;
    int maxClass = -1;
    QStringList events; // sorted in code order
    QStringList eventClass;
    int eventCount = 0;

    static WaitClasses FromGlobals();
    // The class index of an event, -1 when the event has none or one outside the classes.
    int ClassOf(const QString& event) const;
    // The class named "Using CPU" (the last so named), 0 when none is.
    int CpuClass() const;
    bool Enabled(int cls) const { return cls >= 0 && cls < int(enabled.size()) && enabled[std::size_t(cls)]; }
    int Count() const { return maxClass + 1; }
};
