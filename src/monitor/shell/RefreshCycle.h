#pragma once

#include "monitor/counters/CounterRows.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class clsTable;
class OraDatabase;

// One refresh of the sampled counter tables, in two steps: Fetch runs every load query (on
// the worker) and keeps the rows, Store writes them into the tables (on the window's thread)
// in one go. A table whose query failed still moves on, to a column left invalid, so the
// tables stay in step: column n of each was sampled at the same refresh.
class RefreshCycle {
public:
    struct Sample {
        CounterRows rows;
        QString error; // empty when the query went through
    };

    // The queries in the tables' order; a failing one does not stop the others.
    static std::vector<Sample> Fetch(OraDatabase& db, const QStringList& queries);
    // Every table gets a column stamped stamp; the texts of the failures, each once, in order.
    static QStringList Store(const std::vector<clsTable*>& tables, const std::vector<Sample>& samples, const QVariant& stamp);
    static QStringList Queries(const std::vector<clsTable*>& tables);
};
