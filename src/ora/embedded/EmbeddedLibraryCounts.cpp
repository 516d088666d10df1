#include "ora/embedded/EmbeddedLibraryCounts.h"

#include "ora/embedded/EmbeddedInstanceCounters.h"

#include <atomic>
#include <mutex>

namespace {
std::atomic<qint64> g_libraryCounts[EmbeddedLibraryCounts::Namespaces][EmbeddedLibraryCounts::Figures];
qint64 g_libraryTaken[EmbeddedLibraryCounts::Namespaces][EmbeddedLibraryCounts::Figures];
std::mutex g_libraryMutex;

// The counters' figures in the instance's area "library" are its own.
static_assert(int(EmbeddedLibraryCounts::Gets) == int(EmbeddedInstanceCounters::Library::Gets) &&
              int(EmbeddedLibraryCounts::GetHits) == int(EmbeddedInstanceCounters::Library::GetHits) &&
              int(EmbeddedLibraryCounts::Reloads) == int(EmbeddedInstanceCounters::Library::Reloads) &&
              int(EmbeddedLibraryCounts::Invalidations) == int(EmbeddedInstanceCounters::Library::Invalidations));
} // namespace

EmbeddedLibraryCounts::Namespace EmbeddedLibraryCounts::Of(const QString& unitType)
{
    return unitType.endsWith(QLatin1String("BODY")) ? Body : TableProcedure;
}

void EmbeddedLibraryCounts::Count(Namespace ns, Figure figure, qint64 n)
{
    g_libraryCounts[ns][figure].fetch_add(n, std::memory_order_relaxed);
}

QString EmbeddedLibraryCounts::UnitKey(const QString& owner, const QString& name, const QString& type)
{
    return owner + QChar(0x1f) + name + QChar(0x1f) + type;
}

void EmbeddedLibraryCounts::CountUnit(const QString& owner, const QString& name, const QString& type, UnitFigure figure)
{
    EmbeddedInstanceCounters::Get().Add(QStringLiteral("objcache"), UnitKey(owner, name, type), figure);
}

QVector<EmbeddedLibraryCounts::Counts> EmbeddedLibraryCounts::Take()
{
    std::lock_guard<std::mutex> lock(g_libraryMutex);
    QVector<Counts> out;
    for (int ns = 0; ns < Namespaces; ++ns) {
        Counts c;
        c.name = ns == Body ? QStringLiteral("BODY") : QStringLiteral("TABLE/PROCEDURE");
        bool any = false;
        for (int f = 0; f < Figures; ++f) {
            const qint64 now = g_libraryCounts[ns][f].load(std::memory_order_relaxed);
            c.figures[f] = now - g_libraryTaken[ns][f];
            g_libraryTaken[ns][f] = now;
            any = any || c.figures[f];
        }
        if (any)
            out << c;
    }
    return out;
}
