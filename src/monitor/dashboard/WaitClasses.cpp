#include "monitor/dashboard/WaitClasses.h"

#include "common/TextUtil.h"
#include "common/modEventClass.h"

#include <QHash>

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

namespace {

// The class of every event of one set of lists, by name. A tree rebuild or a dashboard
// refresh asks for thousands of events, each with a search and a number read; the index
// makes that one lookup. It holds copies of the lists: their shared data cannot change
// while it is shared, so the same data is the same content.
struct ClassIndex {
    QStringList events;
    QStringList eventClass;
    int eventCount = -1;
    int maxClass = -1;
    // False when the names are not in strict code order: the search's answer then depends
    // on where it looks, and is kept.
    bool usable = false;
    QHash<QString, int> byName;

    bool Serves(const WaitClasses& w) const
    {
        return eventCount == w.eventCount && maxClass == w.maxClass && events.size() == w.events.size() &&
               events.constData() == w.events.constData() && eventClass.size() == w.eventClass.size() &&
               eventClass.constData() == w.eventClass.constData();
    }
};

int ClassAt(const WaitClasses& w, int at)
{
    bool ok = false;
    const int cls = w.eventClass.value(at).toInt(&ok);
    return ok && cls >= 0 && cls <= w.maxClass ? cls : -1;
}

const ClassIndex& IndexFor(const WaitClasses& w)
{
    thread_local ClassIndex index;
    if (index.Serves(w))
        return index;
    index = ClassIndex();
    index.events = w.events;
    index.eventClass = w.eventClass;
    index.eventCount = w.eventCount;
    index.maxClass = w.maxClass;
    const int n = int(qMin<qsizetype>(qMax(0, w.eventCount), w.events.size()));
    index.usable = true;
    for (int i = 1; i < n && index.usable; ++i)
        index.usable = QStringView(w.events.at(i - 1)).compare(w.events.at(i), Qt::CaseSensitive) < 0;
    if (index.usable) {
        index.byName.reserve(n);
        for (int i = 0; i < n; ++i)
            index.byName.insert(w.events.at(i), ClassAt(w, i));
    }
    return index;
}

} // namespace

int WaitClasses::ClassOf(const QString& event) const
{
    if (event.isEmpty())
        return -1;
    const ClassIndex& index = IndexFor(*this);
    if (index.usable)
        return index.byName.value(event, -1);
    const int at = FindSortedText(events, eventCount, event);
    return at < 0 ? -1 : ClassAt(*this, at);
}

int WaitClasses::CpuClass() const
{
    int cpu = 0;
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i) == QLatin1String("Using CPU"))
            cpu = i;
    return cpu;
}
