/*
 * Fills the global wait class and wait event tables from two XML files, then sorts the events by
 * name. Classes go into fixed slots chosen by their own index, while events go into two parallel
 * lists in file order until SortEventNames reorders both. Text and Number throw on a missing or
 * unusable value, and LoadEventClasses catches that once for both files, so the first error skips
 * everything after it, the sort included.
 */
#include "common/modEventClass.h"

#include "common/CGoXML.h"
#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <vector>

QString gWaitClassNames[kWaitClassSlots];
qint32 gWaitClassColors[kWaitClassSlots] = {};
QString gWaitClassEnabled[kWaitClassSlots];
int gMaxWaitClass = 0;
int gEventCount = 0;
QStringList gEventNames;
QStringList gEventClassIdx;

namespace {

struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QString Text(const CGoXML& xml, const QString& query)
{
    const QVariant v = xml.ReadNode(query);
    // A missing node is an error, but a node with empty text passes.
    if (v.isNull())
        throw LoadError("Object variable or With block variable not set");
    return v.toString();
}

qint32 Number(const QString& text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok)
        throw LoadError("Type mismatch");
    // Under the default rounding mode halves go to the even neighbour: "2.5" gives 2 and "3.5"
    // gives 4. The range test follows the rounding, so the cast below cannot overflow.
    const double r = std::nearbyint(d);
    if (r < double(std::numeric_limits<qint32>::min()) || r > double(std::numeric_limits<qint32>::max()))
        throw LoadError("Overflow");
    return qint32(r);
}

} // namespace

void LoadEventClasses()
{
    try {
        CGoXML xml;
        xml.Initialize(99);

        xml.OpenFromFile(ProgramFolder::File(QStringLiteral("eventclassname.xml")), true);
        gMaxWaitClass = 0;
        const int n = xml.NodeCount(QStringLiteral("/SYSTEM_WAIT_CLASS/CLASS"));
        for (int i = 0; i < n; ++i) {
            const QString base = QStringLiteral("/SYSTEM_WAIT_CLASS/CLASS[%1]/").arg(i);
            const qint32 k = Number(Text(xml, base + QLatin1String("WAIT_CLASS_IDX")));
            const QString name = Text(xml, base + QLatin1String("WAIT_CLASS"));
            // Checked before any table is written, because k indexes fixed arrays of 31 slots.
            if (k < 0 || k >= kWaitClassSlots)
                throw LoadError("Subscript out of range");
            gMaxWaitClass = std::max<int>(gMaxWaitClass, k);
            gWaitClassNames[k] = name;
            gWaitClassColors[k] = Number(Text(xml, base + QLatin1String("COLOR")));
            gWaitClassEnabled[k] = Text(xml, base + QLatin1String("ENABLE"));
        }

        xml.OpenFromFile(ProgramFolder::File(QStringLiteral("eventclass.xml")), true);
        const int m = xml.NodeCount(QStringLiteral("/EVENT_NAME/EVENT"));
        // Stored before the check below, so a negative count stays visible to readers of
        // gEventCount after the load has failed.
        gEventCount = m;
        gEventNames.clear();
        gEventClassIdx.clear();
        if (m < 0)
            throw LoadError("Subscript out of range");
        // One entry more than the events, left empty at the end.
        gEventNames.resize(m + 1);
        gEventClassIdx.resize(m + 1);
        for (int i = 0; i < m; ++i) {
            const QString base = QStringLiteral("/EVENT_NAME/EVENT[%1]/").arg(i);
            gEventNames[i] = Text(xml, base + QLatin1String("NAME"));
            gEventClassIdx[i] = Text(xml, base + QLatin1String("WAIT_CLASS_IDX"));
        }
        SortEventNames();
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(QString::fromUtf8(e.what()), Mb::OKOnly);
    }
}

void SortEventNames()
{
    // The smallest of the three counts, so no index can run past either list; a negative event
    // count ends the work here.
    const int count = std::min<qsizetype>(gEventCount, std::min(gEventNames.size(), gEventClassIdx.size()));
    if (count <= 1)
        return;
    // Sorts positions instead of names so that one order can be applied to both lists. Names B, A
    // with classes 3, 7 give the order 1, 0 and end as A, B with 7, 3. Equal names keep their file
    // order.
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    // Exact code order, as FindSortedText searches it.
    std::stable_sort(order.begin(), order.end(), [](int a, int b) {
        return QStringView(gEventNames[a]).compare(QStringView(gEventNames[b]), Qt::CaseSensitive) < 0;
    });
    QStringList names, idx;
    names.reserve(gEventNames.size());
    idx.reserve(gEventClassIdx.size());
    for (int i : order) {
        names.append(gEventNames[i]);
        idx.append(gEventClassIdx[i]);
    }
    // Entries past the count are carried over unsorted. Sorting the empty closing entry with the
    // rest would move it to the front.
    for (qsizetype i = count; i < gEventNames.size(); ++i) {
        names.append(gEventNames[i]);
        idx.append(i < gEventClassIdx.size() ? gEventClassIdx[i] : QString());
    }
    gEventNames = names;
    gEventClassIdx = idx;
}
