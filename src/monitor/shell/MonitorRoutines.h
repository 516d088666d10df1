#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <vector>

class QObject;

// Routines the monitor's views share.
class MonitorRoutines {
public:
    // Sorts names and values (entries 0 to count - 1) by the values, the names moving with
    // them, with the exchange loop over every pair whose order of equal values callers rely
    // on. Two values that both read as numbers compare as numbers, any other pair as texts by
    // character code. Each value is read once, before the loop.
    static void SortNamesByValue(QVector<QVariant>& names, QVector<QVariant>& values, int count, bool ascending);
    // The order SortNamesByValue leaves entries 0 to n - 1 in (equal values included), found
    // without its count x count comparisons: each key is read once, and the passes that can
    // exchange nothing are skipped.
    static std::vector<int> SortedOrder(const QVector<QVariant>& values, bool ascending);
    // The same for keys that are all numbers.
    static std::vector<int> SortedOrder(const std::vector<double>& keys, bool ascending);

    // Greys out (false) or enables again (true) every control that can start a statement on
    // the monitor's connection: the main window, its views and the dialogs, in the order
    // they were registered. Calls nest: only the outermost true enables again. A target that
    // fails stops the walk; its error is shown.
    static void EnableAllObjects(bool enable);
    // How many falses are waiting for their true.
    static int DisabledDepth();
    // A target of EnableAllObjects, for as long as owner lives (or until removed).
    static void AddEnableTarget(QObject* owner, std::function<void(bool)> enable);
    static void RemoveEnableTargets(QObject* owner);
};
