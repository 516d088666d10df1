#include "sql/WaitIndicator.h"

bool WaitIndicator::Loading(qint64 nowMs, int& step)
{
    if (m_last >= 0 && nowMs - m_last < Interval)
        return false;
    m_last = nowMs;
    ++m_step;
    if (m_step > 100 || m_step < 1)
        m_step = 1;
    step = m_step;
    return true;
}
