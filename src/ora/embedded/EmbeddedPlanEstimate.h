#pragma once

#include "ora/embedded/EmbeddedExplain.h"

#include <memory>

// The demo instance's optimizer estimate of a plan: for every operation its cardinality,
// row width, I/O and CPU, from the tables' statistics (gathered, or measured from the rows
// when there are none, as the server samples such a table), the selectivity of the
// statement's predicates and the server's cost model (8K blocks, multiblock reads of 8,
// single-block read 12 ms, multiblock 26 ms). The predicates each line applies are kept
// as DBMS_XPLAN shows them.
class EmbeddedPlanEstimate {
public:
    struct Figures {
        qint64 cost = 0, cardinality = 0, bytes = 0, cpuCost = 0, ioCost = 0, time = 0;
    };

    // What the estimates of many plans read of the same tables (statistics, columns), kept
    // for all of them.
    struct Tables;
    static std::shared_ptr<Tables> NewTables();

    // names: the statement's tables and aliases (upper case) as the plan names them; tables:
    // shared with other estimates, or this one's own when not given.
    EmbeddedPlanEstimate(EmbeddedConnection& conn, const QString& statement,
                         const QMap<QString, EmbeddedExplain::TableRef>& names, std::shared_ptr<Tables> tables = nullptr);
    ~EmbeddedPlanEstimate();

    // Fills every node's figures and predicates, and adds the operations SQLite's plan does
    // not name (an aggregate's SORT AGGREGATE, a ROWNUM limit's COUNT STOPKEY).
    void Apply(EmbeddedExplain::Node& root);
    // Whether a table without statistics was measured from its rows.
    bool Sampled() const;

    // The line's figures as PLAN_TABLE keeps them: COST, CARDINALITY, BYTES, CPU_COST,
    // IO_COST and TIME (seconds).
    static Figures FiguresOf(const EmbeddedExplain::Node& n);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
