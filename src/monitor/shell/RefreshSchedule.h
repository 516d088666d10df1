#pragma once

#include <QString>
#include <QVector>

// When the monitor refreshes: by hand ("Manual") or at a rate chosen from the refresh
// button's menu, tested by a tick every ten seconds. Times are seconds of the day.
class RefreshSchedule {
public:
    struct Item {
        QString text;
        QString key;
        QString tag;
    };
    // The refresh button's menu, in its order.
    static const QVector<Item>& Rates();
    static const QString kManual;

    // The start-up: manual, the slot's last run now, its interval 0.
    void Start(double now);
    // A menu choice by key: "manual" stops the ticks, a rate key sets the interval from its
    // tag, marks now as the last run and starts the ticks. False for a key that is none of them.
    bool Choose(const QString& key, double now);
    // One tick: true when a refresh is due, also up to kEarlyTick seconds before the interval
    // is through (the ten-second timer may fire that early); the last run becomes now when it
    // is, or when the day has turned since the last run (then nothing is due).
    bool Tick(double now);
    static constexpr double kEarlyTick = 1.0;

    // The refresh button's caption.
    const QString& Caption() const { return m_caption; }
    bool Manual() const { return m_caption == kManual; }
    int Interval() const { return m_interval; }
    double LastRun() const { return m_lastRun; }

private:
    QString m_caption = kManual;
    double m_lastRun = 0;
    int m_interval = 0;
};
