#include "monitor/shell/MonitorRoutines.h"

#include "common/TextUtil.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"

#include <QObject>
#include <QPointer>

#include <algorithm>
#include <cstdint>
#include <cstring>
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
    default: {
        const QString text = v.toString().trimmed();
        // No number starts with a letter (the infinities and NaN do, and are no numbers
        // here): a name is settled without the slow parse in the user's number format.
        if (!text.isEmpty() && text.front().isLetter())
            return false;
        return ParseNumber(text, &out);
    }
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

// A key whose unsigned order is the numbers' order, both zeros alike.
std::uint64_t OrderKey(double x)
{
    if (x == 0)
        x = 0;
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b >> 63 ? ~b : b | (std::uint64_t(1) << 63);
}

// Entries by key, equal keys in entry order: a radix sort byte by byte that skips the
// bytes every key shares (most, for counter values).
std::vector<int> ByKey(const std::vector<std::uint64_t>& keys)
{
    const int n = int(keys.size());
    std::vector<int> a(static_cast<std::size_t>(n)), b(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        a[std::size_t(i)] = i;
    // The bytes in which some keys differ.
    std::uint64_t differ = 0;
    for (const std::uint64_t k : keys)
        differ |= k ^ keys[0];
    std::vector<int> count(256);
    for (int d = 0; d < 8; ++d) {
        const int shift = 8 * d;
        if (((differ >> shift) & 255) == 0)
            continue;
        std::fill(count.begin(), count.end(), 0);
        for (const std::uint64_t k : keys)
            ++count[std::size_t((k >> shift) & 255)];
        for (int v = 0, sum = 0; v < 256; ++v) {
            const int t = count[std::size_t(v)];
            count[std::size_t(v)] = sum;
            sum += t;
        }
        for (const int i : a)
            b[std::size_t(count[std::size_t((keys[std::size_t(i)] >> shift) & 255)]++)] = i;
        a.swap(b);
    }
    return a;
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
    // So a run's order follows from how many entries came before it between the insertions
    // of its own: a Fenwick tree over the runs counts them, and each run is then played out
    // alone, as a ring in its own block of the result.
    std::vector<std::uint64_t> keys(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        keys[std::size_t(i)] = OrderKey(k[std::size_t(i)]);
    // The entries run by run, lowest value first, each run in the order of insertion.
    const std::vector<int> byRun = ByKey(keys);
    std::vector<int> rankOf(static_cast<std::size_t>(n));
    std::vector<int> runStart;
    for (int p = 0; p < n; ++p) {
        if (p == 0 || keys[std::size_t(byRun[std::size_t(p)])] != keys[std::size_t(byRun[std::size_t(p) - 1])])
            runStart.push_back(p);
        rankOf[std::size_t(byRun[std::size_t(p)])] = int(runStart.size()) - 1;
    }
    const int ranks = int(runStart.size());
    runStart.push_back(n);
    // turns[i]: the entries inserted before entry i that come before its run (lower runs
    // ascending, higher ones descending), so many times its run has turned by then.
    std::vector<int> tree(std::size_t(ranks) + 1, 0);
    std::vector<int> turns(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int r = rankOf[std::size_t(i)];
        int below = 0;
        for (int x = ascending ? r : r + 1; x > 0; x -= x & -x)
            below += tree[std::size_t(x)];
        turns[std::size_t(i)] = ascending ? below : i - below;
        for (int x = r + 1; x <= ranks; x += x & -x)
            ++tree[std::size_t(x)];
    }
    std::vector<int> out(static_cast<std::size_t>(n));
    for (int r = 0; r < ranks; ++r) {
        const int first = runStart[std::size_t(r)], last = runStart[std::size_t(r) + 1];
        // The entries that come before the run in all: also where its block begins.
        const int ahead = ascending ? first : n - last;
        int* run = out.data() + ahead;
        int size = 0, head = 0, seen = 0;
        for (int p = first; p < last; ++p) {
            const int i = byRun[std::size_t(p)];
            if (size > 0)
                head = (head + (turns[std::size_t(i)] - seen)) % size;
            seen = turns[std::size_t(i)];
            // Behind the last entry: just before the head of the ring.
            std::copy_backward(run + head, run + size, run + size + 1);
            run[head] = order[std::size_t(i)];
            ++size;
            head = head + 1 == size ? 0 : head + 1;
        }
        head = (head + (ahead - seen)) % size;
        std::rotate(run, run + head, run + size);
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
