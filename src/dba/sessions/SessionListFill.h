#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// What the session list shows for one query's rows: the columns with their captions, sort
// types and visibility, the cells, each session's icon, the state counts, and the figures
// the value bars are scaled by. Across fills it keeps the previous query, so that sort and
// grouping survive refreshes of the same query, and each session's previous figure for the
// increases of Last mode (forgotten whenever the query changes).
class SessionListFill {
public:
    enum SortType { NumberSort = 100, TextSort = 102 };

    // The query's rows as the worker read them.
    struct Rows {
        QStringList fields;       // field names
        QVector<int> types;       // the fields' Oracle internal type codes
        QVector<QStringList> rows; // cell texts
    };
    struct Grid {
        QStringList captions;
        QVector<int> sortTypes;
        QVector<bool> visible;
        QVector<QStringList> cells;
        QStringList icons; // "LOCKING", "RUNNING", "IDLE" per row
        int active = 0, idle = 0, locked = 0;
        double valueSum = 0, valueMax = 0;
        int barColumn = 0;       // 10 for an activity list
        int groupColumn = 0;     // summary mode: the column grouped by, from 1; 0 none
        bool keepArrangement = false; // the user's sort and grouping of the last fill stay
    };

    // kind: the refresh key ("General" for the general list); groupBy: the summary's
    // group-by choice.
    Grid Fill(const QString& query, const QString& kind, const Rows& rows, bool showTotals, bool summary,
              const QString& groupBy);
    // A query that failed to open: the figures of another query before it mean nothing to it.
    void Failed(const QString& query)
    {
        if (query != m_lastSql)
            m_lastValues.clear();
        m_lastSql = query;
    }
    void Reset();
    QString LastQuery() const { return m_lastSql; }
    // The previous figure of a session (SID "_" SERIAL#) in Last mode.
    bool HasLastValue(const QString& key) const { return m_lastValues.contains(key); }

    static int SortTypeOf(int oraType);

private:
    QString m_lastSql;
    QHash<QString, double> m_lastValues;
};
