#pragma once

#include "ora/embedded/EmbeddedSharedSessions.h"

#include <QDateTime>
#include <QMap>

#include <functional>

struct sqlite3;

// The demo instance's active session history as each program records it: once a second, in
// the transaction its publisher writes, one sample of every session of the program that is
// in a call, ON CPU or WAITING on the lock it waits for. The samples of every program share
// the state file, SAMPLE_ID counting the seconds since the instance started, so the samples
// of one second have one id whichever program took them. A wait caught in several samples
// gets its whole time (TIME_WAITED, microseconds) in the last of them once it ends. Samples
// are kept for an hour.
class EmbeddedSessionSampler {
public:
    static constexpr qint64 kKeepMs = 3600 * 1000;

    // The instance's clock for the samples (milliseconds since the epoch); an empty function
    // is the wall clock.
    static void SetClock(std::function<qint64()> clock);
    static qint64 NowMs();
    // Sampling on (the default) or off.
    static void SetEnabled(bool on);
    static bool Enabled();

    // The state file's table, made when missing, and its name.
    static const char* Tables();
    static const char* TableName();
    // The second a moment falls in, counted from the instance's start.
    static qint64 SampleIdAt(qint64 ms, const QDateTime& startup);

    // What the sampler remembers between two publishings: the waits of its sessions whose
    // samples are not final yet, the last wait each call ended, the last second sampled.
    struct Wait {
        int serial = 0;
        qint64 sinceMs = 0, lockMicrosBefore = 0, lastSample = -1;
    };
    struct Ended {
        qint64 callSinceMs = 0, micros = 0;
    };
    struct State {
        QMap<int, Wait> waits;
        QMap<int, Ended> lastWait;
        qint64 lastSample = -1;
    };

    // Whether a sample of the current second is still to be taken, given whether any session
    // of the program is in a call. (The end of a wait wakes the publisher by itself.)
    bool Due(bool anyInCall, const QDateTime& startup) const;
    // Inside the publisher's transaction: closes the waits that ended, takes this second's
    // samples and drops those older than an hour, into a copy of the state that Keep makes
    // the sampler's own once the transaction committed.
    State Record(sqlite3* db, const QVector<EmbeddedSharedSessions::Row>& own, const QDateTime& startup) const;
    void Keep(const State& state);

private:
    State m_state;
};
