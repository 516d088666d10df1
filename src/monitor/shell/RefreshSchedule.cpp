#include "monitor/shell/RefreshSchedule.h"

const QString RefreshSchedule::kManual = QStringLiteral("Manual");

const QVector<RefreshSchedule::Item>& RefreshSchedule::Rates()
{
    static const QVector<Item> items{
        {QStringLiteral("Manual"), QStringLiteral("manual"), QStringLiteral("0.1")},
        {QStringLiteral("10 Seconds"), QStringLiteral("10sec"), QStringLiteral("10")},
        {QStringLiteral("30 Seconds"), QStringLiteral("30sec"), QStringLiteral("30")},
        {QStringLiteral("1 Minute"), QStringLiteral("60sec"), QStringLiteral("60")},
        {QStringLiteral("5 Minutes"), QStringLiteral("300sec"), QStringLiteral("300")},
        {QStringLiteral("15 Minutes"), QStringLiteral("900sec"), QStringLiteral("900")},
        {QStringLiteral("30 Minutes"), QStringLiteral("1800sec"), QStringLiteral("1800")},
        {QStringLiteral("60 Minutes"), QStringLiteral("3600sec"), QStringLiteral("3600")},
    };
    return items;
}

void RefreshSchedule::Start(double now)
{
    m_caption = kManual;
    m_lastRun = now;
    m_interval = 0;
}

bool RefreshSchedule::Choose(const QString& key, double now)
{
    for (const Item& item : Rates()) {
        if (item.key != key)
            continue;
        m_caption = item.text;
        if (key != QLatin1String("manual")) {
            m_lastRun = now;
            m_interval = item.tag.toInt();
        }
        return true;
    }
    return false;
}

bool RefreshSchedule::Tick(double now)
{
    if (Manual())
        return false;
    const double since = now - m_lastRun;
    if (since < 0) {
        m_lastRun = now;
        return false;
    }
    // A tick a little early counts: waiting for the next would skip a whole period.
    if (since < m_interval - kEarlyTick)
        return false;
    m_lastRun = now;
    return true;
}
