#include "monitor/shell/MonitorRoutines.h"

#include "common/TextUtil.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"

#include <QObject>
#include <QPointer>

#include <utility>

namespace {

struct Target {
    QPointer<QObject> owner;
    QObject* key;
    std::function<void(bool)> enable;
};

QVector<Target>& Targets()
{
    static QVector<Target> targets;
    return targets;
}

int gDisabledDepth = 0;

bool AsNumber(const QVariant& v, double& out)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        out = v.toDouble();
        return true;
    default:
        return ParseNumber(v.toString().trimmed(), &out);
    }
}

// -1, 0 or 1 as a against b.
int Compare(const QVariant& a, const QVariant& b)
{
    double x = 0, y = 0;
    if (AsNumber(a, x) && AsNumber(b, y))
        return x < y ? -1 : (x > y ? 1 : 0);
    const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

void MonitorRoutines::SortNamesByValue(QVector<QVariant>& names, QVector<QVariant>& values, int count, bool ascending)
{
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j) {
            const int c = Compare(values[i], values[j]);
            if (ascending ? c < 0 : c > 0) {
                std::swap(values[i], values[j]);
                std::swap(names[i], names[j]);
            }
        }
}

void MonitorRoutines::EnableAllObjects(bool enable)
{
    if (!enable) {
        if (gDisabledDepth++ > 0)
            return;
    } else {
        if (gDisabledDepth == 0)
            return;
        if (--gDisabledDepth > 0)
            return;
    }
    // Copied: a target may add or remove targets.
    const QVector<Target> targets = Targets();
    for (const Target& t : targets) {
        if (!t.owner)
            continue;
        try {
            t.enable(enable);
        } catch (const std::exception& e) {
            MsgBox(OraError::TextOf(e));
            return;
        }
    }
}

int MonitorRoutines::DisabledDepth() { return gDisabledDepth; }

void MonitorRoutines::AddEnableTarget(QObject* owner, std::function<void(bool)> enable)
{
    Targets().append({QPointer<QObject>(owner), owner, std::move(enable)});
    QObject::connect(owner, &QObject::destroyed, [owner] { RemoveEnableTargets(owner); });
}

void MonitorRoutines::RemoveEnableTargets(QObject* owner)
{
    QVector<Target>& targets = Targets();
    for (int i = targets.size() - 1; i >= 0; --i)
        if (targets[i].key == owner)
            targets.remove(i);
}
