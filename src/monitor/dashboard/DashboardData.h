#pragma once

#include "monitor/chart/ChartMatrix.h"

#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

class clsTable;
struct WaitClasses;

// What the dashboard shows, computed from the counter tables: the built-in gauges' ratios,
// the points of the trend charts, the wait-class pie and the top events. Sends nothing to
// the server and keeps nothing between calls.
class DashboardData {
public:
    struct Tables {
        const clsTable* stat = nullptr;
        const clsTable* event = nullptr;
        const clsTable* sessionCount = nullptr;
        const clsTable* rowCache = nullptr;
        const clsTable* libReload = nullptr;
        const clsTable* latch = nullptr;
        const clsTable* fileTotal = nullptr;
        static Tables FromGlobals();
    };
    // Points of a trend chart, one per sample column of the statistics table, oldest first.
    struct Walk {
        ChartMatrix values; // (series, point)
        QVariantList times;
        int points = 0;
        // A series whose table never loaded or whose counters the server does not have.
        std::vector<bool> missing;
    };
    struct Entry {
        QString name;
        double value = 0;
    };

    static constexpr int kBuiltInGauges = 6;
    static const char* const kGaugeTitles[kBuiltInGauges];

    // Built-in gauge 0 to 5 at a column (-1: the table's newest), as a percentage; a zero
    // denominator gives 100. None when its table has no valid sample there or lacks a row.
    static std::optional<double> BuiltIn(int slot, const Tables& t, int column, bool pDeta);

    static Walk HitRatios(const Tables& t);
    static Walk FileIO(const Tables& t);
    static Walk Sessions(const Tables& t);
    static Walk Executions(const Tables& t);
    // Time per wait class (series) at each column; the CPU class starts from the CPU used.
    static Walk InOracleTime(const Tables& t, const WaitClasses& w, bool pDeta);
    // (class, 0) since the instance started, (class, 1) over the last interval.
    static ChartMatrix WaitClassPie(const Tables& t, const WaitClasses& w);
    // The largest times of the newest column, at most 20, of enabled classes, of one class
    // (tabTag) or all (-1); CPU used is an entry of the CPU class.
    static std::vector<Entry> TopEvents(const Tables& t, const WaitClasses& w, bool pDeta, int tabTag);
};
