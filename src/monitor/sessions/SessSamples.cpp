#include "monitor/sessions/SessSamples.h"

void SessSamples::Size(int statCount, int eventCount)
{
    m_statCount = qMax(0, statCount);
    m_eventCount = qMax(0, eventCount);
    for (int c = 0; c < 2; ++c) {
        m_stats[c] = QVector<double>(m_statCount + 1, 0.0);
        m_events[c] = QVector<double>(m_eventCount + 1, 0.0);
    }
}

void SessSamples::Clear()
{
    for (int c = 0; c < 2; ++c) {
        m_stats[c].fill(0.0);
        m_events[c].fill(0.0);
    }
}

void SessSamples::Flip()
{
    m_current = 1 - m_current;
}

void SessSamples::SetStat(int number, double value)
{
    if (number >= 0 && number < m_stats[m_current].size())
        m_stats[m_current][number] = value;
}

void SessSamples::SetEvent(int number, double value)
{
    if (number >= 0 && number < m_events[m_current].size())
        m_events[m_current][number] = value;
}

double SessSamples::Read(const QVector<double> (&store)[2], int current, int number, Mode mode, bool firstLoad)
{
    if (number < 0 || number >= store[current].size())
        return 0;
    if (mode == Total)
        return qMax(0.0, store[current][number]);
    if (firstLoad)
        return 0;
    return qMax(0.0, store[current][number] - store[1 - current][number]);
}

double SessSamples::Stat(int number, Mode mode, bool firstLoad) const
{
    return Read(m_stats, m_current, number, mode, firstLoad);
}

double SessSamples::Event(int number, Mode mode, bool firstLoad) const
{
    return Read(m_events, m_current, number, mode, firstLoad);
}
