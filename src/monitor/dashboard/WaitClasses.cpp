#include "monitor/dashboard/WaitClasses.h"

#include "common/TextUtil.h"
#include "common/modEventClass.h"

WaitClasses WaitClasses::FromGlobals()
{
    WaitClasses w;
    w.maxClass = gMaxWaitClass;
    for (int i = 0; i <= gMaxWaitClass && i < kWaitClassSlots; ++i) {
        w.names << gWaitClassNames[i];
        w.colours.push_back(gWaitClassColors[i]);
        w.enabled.push_back(gWaitClassEnabled[i] == QLatin1String("1"));
    }
    w.eventCount = qMax(0, gEventCount);
    w.events = gEventNames;
    w.eventClass = gEventClassIdx;
    return w;
}

int WaitClasses::ClassOf(const QString& event) const
{
    const int at = FindSortedText(events, eventCount, event);
    if (at < 0)
        return -1;
    bool ok = false;
    const int cls = eventClass.value(at).toInt(&ok);
    return ok && cls >= 0 && cls <= maxClass ? cls : -1;
}

int WaitClasses::CpuClass() const
{
    int cpu = 0;
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i) == QLatin1String("Using CPU"))
            cpu = i;
    return cpu;
}
