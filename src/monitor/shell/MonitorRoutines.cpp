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

// A value read once for the exchange loop: its number, when it reads as one, and its rank
// among all the values' texts by character code, for any pair that is not two numbers.
struct SortKey {
    double number = 0;
    int text = 0;
    bool isNumber = false;
};

bool Less(const SortKey& a, const SortKey& b)
{
    return a.isNumber && b.isNumber ? a.number < b.number : a.text < b.text;
}

std::vector<SortKey> SortKeys(const QVector<QVariant>& values, int count)
{
    std::vector<SortKey> keys(static_cast<std::size_t>(count));
    bool allNumbers = true;
    for (int i = 0; i < count; ++i) {
        SortKey& k = keys[std::size_t(i)];
        k.isNumber = AsNumber(values[i], k.number);
        allNumbers = allNumbers && k.isNumber;
    }
    if (allNumbers)
        return keys;
    QStringList texts;
    texts.reserve(count);
    for (int i = 0; i < count; ++i)
        texts << values[i].toString();
    std::vector<int> byText(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        byText[std::size_t(i)] = i;
    std::sort(byText.begin(), byText.end(),
              [&texts](int a, int b) { return QString::compare(texts.at(a), texts.at(b), Qt::CaseSensitive) < 0; });
    int rank = 0;
    for (std::size_t k = 0; k < byText.size(); ++k) {
        if (k > 0 && texts.at(byText[k]) != texts.at(byText[k - 1]))
            ++rank;
        keys[std::size_t(byText[k])].text = rank;
    }
    return keys;
}

// Every pair i, j exchanged when i comes after j; order follows the exchanges.
template <bool Ascending>
void ExchangeLoop(std::vector<SortKey>& keys, std::vector<int>& order)
{
    const std::size_t n = keys.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            if (Ascending ? Less(keys[i], keys[j]) : Less(keys[j], keys[i])) {
                std::swap(keys[i], keys[j]);
                std::swap(order[i], order[j]);
            }
}

} // namespace

void MonitorRoutines::SortNamesByValue(QVector<QVariant>& names, QVector<QVariant>& values, int count, bool ascending)
{
    if (count < 2)
        return;
    std::vector<SortKey> keys = SortKeys(values, count);
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        order[std::size_t(i)] = i;
    if (ascending)
        ExchangeLoop<true>(keys, order);
    else
        ExchangeLoop<false>(keys, order);
    QVector<QVariant> sortedNames(count), sortedValues(count);
    for (int k = 0; k < count; ++k) {
        sortedNames[k] = names[order[std::size_t(k)]];
        sortedValues[k] = values[order[std::size_t(k)]];
    }
    std::copy(sortedNames.begin(), sortedNames.end(), names.begin());
    std::copy(sortedValues.begin(), sortedValues.end(), values.begin());
}

std::vector<int> MonitorRoutines::SortedOrder(const QVector<QVariant>& values, bool ascending)
{
    const int n = int(values.size());
    const std::vector<SortKey> keys = SortKeys(values, n);
    const auto numbers = std::count_if(keys.begin(), keys.end(), [](const SortKey& k) { return k.isNumber; });
    if (numbers > 0 && numbers < n) {
        // Mixed keys have no one order to rank by: the loop itself.
        std::vector<SortKey> copy = keys;
        std::vector<int> order(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            order[std::size_t(i)] = i;
        if (ascending)
            ExchangeLoop<true>(copy, order);
        else
            ExchangeLoop<false>(copy, order);
        return order;
    }
    // Every key as one number: its value, or its rank among the texts by character code.
    std::vector<double> key(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        key[std::size_t(i)] = numbers > 0 ? keys[std::size_t(i)].number : double(keys[std::size_t(i)].text);
    return SortedOrder(key, ascending);
}

std::vector<int> MonitorRoutines::SortedOrder(const std::vector<double>& key, bool ascending)
{
    const int n = int(key.size());
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        order[std::size_t(i)] = i;
    if (n < 2)
        return order;
    // "Before": the relation under which the loop exchanges entry i with entry j.
    const auto before = [ascending](double a, double b) { return ascending ? a < b : a > b; };
    // The first pass, as the loop runs it, carries the entry that comes last to entry 0.
    std::vector<double> k(key);
    for (int j = 0; j < n; ++j)
        if (before(k[0], k[std::size_t(j)])) {
            std::swap(k[0], k[std::size_t(j)]);
            std::swap(order[0], order[std::size_t(j)]);
        }
    // From then on entries 0 to i - 1 stand in order and pass i inserts entry i: it goes
    // behind the entries equal to it, and every run of equal entries that it comes before
    // turns by one (its first entry moves behind the others), which is all its exchanges do.
    // Each run is kept as a ring with its head; a Fenwick tree counts the entries inserted
    // before each value, so a run is turned only when it grows and at the end.
    std::vector<double> values_(k);
    std::sort(values_.begin(), values_.end());
    values_.erase(std::unique(values_.begin(), values_.end()), values_.end());
    const int ranks = int(values_.size());
    auto rankOf = [&values_](double v) { return int(std::lower_bound(values_.begin(), values_.end(), v) - values_.begin()); };
    std::vector<int> tree(std::size_t(ranks) + 1, 0);
    int inserted = 0;
    auto add = [&tree, ranks](int r) {
        for (int x = r + 1; x <= ranks; x += x & -x)
            ++tree[std::size_t(x)];
    };
    auto below = [&tree](int r) { // inserted entries of rank below r
        int c = 0;
        for (int x = r; x > 0; x -= x & -x)
            c += tree[std::size_t(x)];
        return c;
    };
    // Entries inserted so far that a run of rank r turns for.
    auto turnsFor = [&](int r) { return ascending ? below(r) : inserted - below(r + 1); };
    // The runs side by side in one block, each with room for all its entries.
    std::vector<int> rankOfEntry(static_cast<std::size_t>(n));
    std::vector<int> start(std::size_t(ranks) + 1, 0);
    for (int i = 0; i < n; ++i) {
        rankOfEntry[std::size_t(i)] = rankOf(k[std::size_t(i)]);
        ++start[std::size_t(rankOfEntry[std::size_t(i)]) + 1];
    }
    for (int r = 0; r < ranks; ++r)
        start[std::size_t(r) + 1] += start[std::size_t(r)];
    std::vector<int> ring(static_cast<std::size_t>(n));
    std::vector<int> size(std::size_t(ranks), 0), head(std::size_t(ranks), 0), seen(std::size_t(ranks), 0);
    auto bringUp = [&](int r) {
        const int now = turnsFor(r);
        if (size[std::size_t(r)] > 0)
            head[std::size_t(r)] = int((head[std::size_t(r)] + (now - seen[std::size_t(r)])) % size[std::size_t(r)]);
        seen[std::size_t(r)] = now;
    };
    for (int i = 0; i < n; ++i) {
        const int r = rankOfEntry[std::size_t(i)];
        bringUp(r);
        // Behind the last entry: just before the head of the ring.
        int* run = ring.data() + start[std::size_t(r)];
        const int h = head[std::size_t(r)];
        std::copy_backward(run + h, run + size[std::size_t(r)], run + size[std::size_t(r)] + 1);
        run[h] = order[std::size_t(i)];
        ++size[std::size_t(r)];
        head[std::size_t(r)] = (h + 1) % size[std::size_t(r)];
        ++inserted;
        add(r);
    }
    std::vector<int> out;
    out.reserve(std::size_t(n));
    for (int step = 0; step < ranks; ++step) {
        const int r = ascending ? step : ranks - 1 - step;
        bringUp(r);
        const int* run = ring.data() + start[std::size_t(r)];
        for (int m = 0; m < size[std::size_t(r)]; ++m)
            out.push_back(run[(head[std::size_t(r)] + m) % size[std::size_t(r)]]);
    }
    return out;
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
