#include "ora/embedded/EmbeddedSqlPlans.h"

#include "ora/embedded/EmbeddedConnection.h"
#include "ora/embedded/EmbeddedLatch.h"

#include <QSet>

#include <mutex>
#include <optional>

namespace {

// Statements a session could not plan, by reader and text: not tried again at every read.
struct Failed {
    EmbeddedLatch mutex{"sql plans"};
    QSet<QString> keys;
};

Failed& F()
{
    static Failed f;
    return f;
}

thread_local int t_depth = 0;

const QChar kLineEnd(0x1e);
const QChar kFieldEnd(0x1f);

} // namespace

void EmbeddedSqlPlans::MakeMissing(EmbeddedConnection& conn, QVector<EmbeddedStatistics::Statement>& statements)
{
    if (t_depth > 0)
        return;
    ++t_depth;
    struct Leave {
        ~Leave() { --t_depth; }
    } leave;
    // One read of the dictionary serves every plan made here.
    std::optional<EmbeddedExplain::Dictionary> dictionary;
    for (EmbeddedStatistics::Statement& s : statements) {
        if (!s.plan.isEmpty() || !EmbeddedExplain::Plans(s.text))
            continue;
        const QString key = conn.UserName() + QChar(0) + s.text;
        {
            std::lock_guard<EmbeddedLatch> lock(F().mutex);
            if (F().keys.contains(key))
                continue;
        }
        try {
            if (!dictionary)
                dictionary = EmbeddedExplain::ReadDictionary(conn);
            s.plan = Encode(EmbeddedExplain::Plan(conn, s.text, nullptr, s.schema, &*dictionary));
        } catch (const std::exception&) {
            std::lock_guard<EmbeddedLatch> lock(F().mutex);
            if (F().keys.size() >= 1000)
                F().keys.clear();
            F().keys.insert(key);
            continue;
        }
        EmbeddedStatistics::Get().PlanMade(s.text, s.plan);
    }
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
