#include "ora/embedded/EmbeddedSqlPlans.h"

#include "ora/embedded/EmbeddedDialect.h"
#include "ora/embedded/EmbeddedLatch.h"
#include "ora/embedded/EmbeddedStatistics.h"

#include <QHash>
#include <QQueue>

#include <atomic>
#include <mutex>

namespace {

// As many statements as the state file keeps per program.
constexpr int kKnown = 1000;

// A text seen once, or planned.
enum class Seen { Once, Planned };

struct Known {
    EmbeddedLatch mutex{"sql plans"};
    QHash<QString, Seen> texts;
    QQueue<QString> order;
};

Known& K()
{
    static Known k;
    return k;
}

std::atomic<bool> g_enabled{true};
thread_local int t_depth = 0;

const QChar kLineEnd(0x1e);
const QChar kFieldEnd(0x1f);

} // namespace

void EmbeddedSqlPlans::SetEnabled(bool on)
{
    g_enabled = on;
}

void EmbeddedSqlPlans::Capture(EmbeddedConnection& conn, const QString& text)
{
    // The plan's own dictionary reads plan nothing.
    if (!g_enabled || t_depth > 0)
        return;
    const QString word = EmbeddedDialect::FirstWord(text);
    if (word != QLatin1String("SELECT") && word != QLatin1String("WITH") && word != QLatin1String("INSERT")
        && word != QLatin1String("UPDATE") && word != QLatin1String("DELETE"))
        return;
    {
        Known& k = K();
        std::lock_guard<EmbeddedLatch> lock(k.mutex);
        // A plan costs some thirty statements' time: a statement run once (a script's
        // literals) gets none, one run again gets its plan as it is parsed again.
        auto it = k.texts.find(text);
        if (it == k.texts.end()) {
            k.texts.insert(text, Seen::Once);
            k.order.enqueue(text);
            while (k.order.size() > kKnown)
                k.texts.remove(k.order.dequeue());
            return;
        }
        if (*it == Seen::Planned)
            return;
        *it = Seen::Planned;
    }
    ++t_depth;
    struct Leave {
        ~Leave() { --t_depth; }
    } leave;
    QString plan;
    try {
        plan = Encode(EmbeddedExplain::Plan(conn, text));
    } catch (const std::exception&) {
        return; // the statement's own run reports what is wrong with it
    }
    EmbeddedStatistics::Get().PlanMade(text, plan);
}

QString EmbeddedSqlPlans::Encode(const QVector<EmbeddedExplain::Line>& lines)
{
    QString out;
    const quint32 hash = EmbeddedExplain::PlanHash(lines);
    out += QString::number(hash);
    for (const EmbeddedExplain::Line& l : lines) {
        out += kLineEnd;
        const QStringList fields = {QString::number(l.id),          QString::number(l.parentId),
                                    QString::number(l.depth),       QString::number(l.position),
                                    l.operation,                    l.options,
                                    l.objectOwner,                  l.objectName,
                                    l.objectType,                   l.optimizer,
                                    l.alias,                        QString::number(l.cost),
                                    QString::number(l.cardinality), QString::number(l.bytes),
                                    QString::number(l.cpuCost),     QString::number(l.ioCost),
                                    QString::number(l.time),        l.access,
                                    l.filter};
        out += fields.join(kFieldEnd);
    }
    return out;
}

QVector<EmbeddedExplain::Line> EmbeddedSqlPlans::Decode(const QString& plan)
{
    QVector<EmbeddedExplain::Line> out;
    const QStringList lines = plan.split(kLineEnd);
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(kFieldEnd);
        if (f.size() < 19)
            continue;
        EmbeddedExplain::Line l;
        l.id = f[0].toInt();
        l.parentId = f[1].toInt();
        l.depth = f[2].toInt();
        l.position = f[3].toInt();
        l.operation = f[4];
        l.options = f[5];
        l.objectOwner = f[6];
        l.objectName = f[7];
        l.objectType = f[8];
        l.optimizer = f[9];
        l.alias = f[10];
        l.cost = f[11].toLongLong();
        l.cardinality = f[12].toLongLong();
        l.bytes = f[13].toLongLong();
        l.cpuCost = f[14].toLongLong();
        l.ioCost = f[15].toLongLong();
        l.time = f[16].toLongLong();
        l.access = f[17];
        l.filter = f[18];
        out << l;
    }
    return out;
}

quint32 EmbeddedSqlPlans::HashOf(const QString& plan)
{
    return plan.section(kLineEnd, 0, 0).toUInt();
}
