#pragma once

#include <QString>
#include <QVector>

// The detail pane's two last samples of one session: statistic values by statistic number
// and event times by event number, in two columns that each load flips between, so that the
// other column holds the sample taken one load earlier.
class SessSamples {
public:
    enum Mode { Total, Last };

    // Sizes both stores (numbers 0 to count) and empties them.
    void Size(int statCount, int eventCount);
    int StatCount() const { return m_statCount; }
    int EventCount() const { return m_eventCount; }
    // Every entry of both columns to 0 (another session is loaded).
    void Clear();
    // A new sample begins: the current column flips.
    void Flip();
    // Into the current column; numbers past the count are dropped.
    void SetStat(int number, double value);
    void SetEvent(int number, double value);

    // total: the current entry; last: 0 on the first load of a session, else the change since
    // the sample before. Negative figures read 0.
    double Stat(int number, Mode mode, bool firstLoad) const;
    double Event(int number, Mode mode, bool firstLoad) const;

private:
    static double Read(const QVector<double> (&store)[2], int current, int number, Mode mode, bool firstLoad);
    QVector<double> m_stats[2], m_events[2];
    int m_current = 0;
    int m_statCount = 0, m_eventCount = 0;
};
