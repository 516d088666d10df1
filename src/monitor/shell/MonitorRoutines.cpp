#include "monitor/shell/MonitorRoutines.h"

#include "common/TextUtil.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"

#include <QObject>
#include <QPointer>

#include <algorithm>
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

std::vector<int> MonitorRoutines::SortedOrder(const QVector<QVariant>& values, bool ascending)
{
    const int n = int(values.size());
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        order[std::size_t(i)] = i;
    if (n < 2)
        return order;
    // Every key as one number: its value when all keys read as numbers, else its rank among
    // the texts by character code. Mixed keys keep the plain loop.
    std::vector<double> key(static_cast<std::size_t>(n));
    bool numbers = true;
    for (int i = 0; i < n && numbers; ++i)
        numbers = AsNumber(values[i], key[std::size_t(i)]);
    if (!numbers) {
        for (int i = 0; i < n; ++i) {
            double ignored = 0;
            if (AsNumber(values[i], ignored)) {
                QVector<QVariant> names(n), copy = values;
                for (int k = 0; k < n; ++k)
                    names[k] = k;
                SortNamesByValue(names, copy, n, ascending);
                for (int k = 0; k < n; ++k)
                    order[std::size_t(k)] = names[k].toInt();
                return order;
            }
        }
        std::vector<int> byText = order;
        std::stable_sort(byText.begin(), byText.end(), [&values](int a, int b) {
            return QString::compare(values[a].toString(), values[b].toString(), Qt::CaseSensitive) < 0;
        });
        double rank = 0;
        for (std::size_t k = 0; k < byText.size(); ++k) {
            if (k > 0 && values[byText[k]].toString() != values[byText[k - 1]].toString())
                ++rank;
            key[std::size_t(byText[k])] = rank;
        }
    }
    // "Before": the relation under which the loop exchanges entry i with entry j.
    const auto before = [ascending](double a, double b) { return ascending ? a < b : a > b; };
    std::vector<double> k(key);
    const auto exchange = [&](int i, int j) {
        std::swap(k[std::size_t(i)], k[std::size_t(j)]);
        std::swap(order[std::size_t(i)], order[std::size_t(j)]);
    };
    // The first pass carries the last in order to entry 0.
    for (int j = 0; j < n; ++j)
        if (before(k[0], k[std::size_t(j)]))
            exchange(0, j);
    // From then on entries 0 to i - 1 are in order and i - 1 holds the last: pass i exchanges
    // nothing before the first entry that entry i comes before, nor after i.
    for (int i = 1; i < n; ++i) {
        const auto first = std::upper_bound(k.begin(), k.begin() + i, k[std::size_t(i)],
                                            [&before](double x, double y) { return before(x, y); });
        for (int j = int(first - k.begin()); j < i; ++j)
            if (before(k[std::size_t(i)], k[std::size_t(j)]))
                exchange(i, j);
    }
    return order;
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
