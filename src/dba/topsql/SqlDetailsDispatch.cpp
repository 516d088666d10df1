#include "dba/topsql/SqlDetailsDispatch.h"

void SqlDetailsDispatch::Choose(const QString& key)
{
    m_key = key;
    Load(true);
}

void SqlDetailsDispatch::Refresh(const QString& address)
{
    if (!address.isEmpty())
        m_current = address;
    Load(false);
}

void SqlDetailsDispatch::Load(bool byUser)
{
    if (m_key == QLatin1String("General")) {
        m_target.LoadGeneral(m_current);
    } else if (m_key == QLatin1String("Plan")) {
        m_target.LoadPlan(m_current);
    } else if (m_key == QLatin1String("Statistics")) {
        m_target.LoadObjectStatistics(m_current);
    } else if (m_key == QLatin1String("PlanStat") || m_key == QLatin1String("PlanStatLast")) {
        m_target.LoadPlanStatistics(m_current, m_key == QLatin1String("PlanStatLast"));
    } else if (m_key == QLatin1String("Advisor")) {
        if (m_current == m_lastAdvised) {
            m_target.AdvisorShowsOwn(m_current);
            return;
        }
        if (!byUser) {
            m_target.AdvisorShowsOther(m_current);
            return;
        }
        if (m_target.RunAdvisor(m_current))
            m_lastAdvised = m_current;
    }
}
