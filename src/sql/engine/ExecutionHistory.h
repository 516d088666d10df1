#pragma once

#include <QString>

class ucMyGrid;

// The Execution History grid: one row per statement run, at most 50 kept.
class ExecutionHistory {
public:
    static constexpr int kMaxRows = 50;

    // grid may be null (no history pane): rows are then only counted.
    void AddHistoryRow(ucMyGrid* grid, const QString& server, const QString& user, const QString& statement,
                       const QString& result, const QString& duration);
    // The user cleared the grid.
    void Clear(ucMyGrid* grid);
    int HistoryCount = 0;

    // The SQL TEXT cell: lone LF and lone CR become CR LF, CR LF stays.
    static QString CellText(const QString& statement);
};
