#include "ora/embedded/EmbeddedPublisher.h"

#include "ora/embedded/EmbeddedInstance.h"
#include "ora/embedded/EmbeddedProgram.h"
#include "ora/embedded/EmbeddedSharedSessions.h"
#include "ora/embedded/EmbeddedStateFile.h"
#include "ora/embedded/EmbeddedStatistics.h"

#include <QFileInfo>

#include <chrono>
#include <climits>

namespace {

constexpr auto kLook = std::chrono::milliseconds(100);
constexpr auto kPublishEvery = std::chrono::seconds(1);

} // namespace

EmbeddedPublisher& EmbeddedPublisher::Get()
{
    static EmbeddedPublisher publisher;
    return publisher;
}

EmbeddedPublisher::EmbeddedPublisher()
{
    // What the publisher reads at the program's end must outlive it: made before it.
    EmbeddedProgram::Self();
    EmbeddedInstance::Get();
    EmbeddedStatistics::Get();
    EmbeddedStateFile::Get();
}

EmbeddedPublisher::~EmbeddedPublisher()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wakeUp.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // The program leaves the instance: the figures of its sessions still open stay in the totals.
    EmbeddedStatistics::Session remaining = EmbeddedStatistics::Session::None();
    QMap<QString, EmbeddedStatistics::Statement> statements;
    const std::unique_lock<std::mutex> handOver = EmbeddedStatistics::Get().HandOver();
    EmbeddedStatistics::Get().TakePending(remaining, statements);
    for (const EmbeddedStatistics::Session& s : EmbeddedStatistics::Get().Sessions())
        remaining.Add(s);
    const QMap<QString, EmbeddedIoCounters::Counts> io = InstanceFileCounts();
    EmbeddedStateFile::Get().Leave([&](sqlite3* db) {
        EmbeddedSharedSessions::Publish(db, {}, EmbeddedStatistics::Session::None(), statements, io, INT_MAX);
        EmbeddedSharedSessions::Leave(db, remaining);
    });
}

void EmbeddedPublisher::Start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_thread.joinable() || m_stop)
        return;
    m_thread = std::thread([this] { Run(); });
}

void EmbeddedPublisher::Wake()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_woken = true;
    }
    m_wakeUp.notify_all();
}

void EmbeddedPublisher::SetPaused(bool paused)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paused = paused;
}

bool EmbeddedPublisher::PublishNow()
{
    return Publish(true);
}

void EmbeddedPublisher::Run()
{
    auto last = std::chrono::steady_clock::now();
    for (;;) {
        bool woken = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wakeUp.wait_for(lock, kLook, [this] { return m_stop || m_woken; });
            if (m_stop)
                return;
            woken = std::exchange(m_woken, false);
            if (m_paused)
                continue;
        }
        ActOnKills();
        const auto now = std::chrono::steady_clock::now();
        bool sample = false;
        {
            std::lock_guard<std::mutex> one(m_publishing);
            sample = m_sampler.Due(EmbeddedInstance::Get().AnyInCall(), EmbeddedStateFile::Get().StartupTime());
        }
        if (woken || sample || now - last >= kPublishEvery) {
            last = now;
            Publish(false);
        }
    }
}

void EmbeddedPublisher::ActOnKills()
{
    const qint64 version = EmbeddedStateFile::Get().DataVersion();
    if (version == m_dataVersion)
        return;
    m_dataVersion = version;
    QVector<QPair<int, int>> kills;
    EmbeddedStateFile::Get().Read([&](sqlite3* db) { kills = EmbeddedSharedSessions::KillsOfThisProgram(db); });
    for (const auto& k : kills)
        EmbeddedInstance::Get().ApplyKill(k.first, k.second);
}

QMap<QString, EmbeddedIoCounters::Counts> EmbeddedPublisher::InstanceFileCounts() const
{
    // The instance's own files: the catalogue and the schemas, not the state file.
    QMap<QString, EmbeddedIoCounters::Counts> out;
    const QString folder = QFileInfo(EmbeddedStateFile::Path()).absolutePath();
    const QMap<QString, EmbeddedIoCounters::Counts> all = EmbeddedIoCounters::All();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QFileInfo f(it.key());
        if (f.absolutePath() == folder && f.suffix() == QLatin1String("db") && f.fileName() != QLatin1String("instance.db"))
            out.insert(f.fileName(), *it);
    }
    return out;
}

bool EmbeddedPublisher::Publish(bool force)
{
    std::lock_guard<std::mutex> one(m_publishing);
    EmbeddedInstance& instance = EmbeddedInstance::Get();
    EmbeddedStatistics& statistics = EmbeddedStatistics::Get();
    const quint64 instanceVersion = instance.Changes();
    const quint64 statisticsVersion = statistics.Version();
    // Read before the sessions: a logon made after the list was taken keeps its row.
    const QDateTime startup = EmbeddedStateFile::Get().StartupTime();
    const int audsidSeen = instance.AudsidSeen(startup);
    const QVector<EmbeddedInstance::SessionInfo> sessions = instance.Publishable();
    const QMap<QString, EmbeddedIoCounters::Counts> io = InstanceFileCounts();
    bool anyInCall = false;
    for (const EmbeddedInstance::SessionInfo& s : sessions)
        anyInCall = anyInCall || s.active;
    bool changed = force || instanceVersion != m_instanceVersion || statisticsVersion != m_statisticsVersion || io != m_io
                   || m_sampler.Due(anyInCall, startup);
    // A program that ended is folded in by whichever program publishes next.
    if (!changed)
        EmbeddedStateFile::Get().Read([&](sqlite3* db) { changed = EmbeddedSharedSessions::AnyEnded(db); });
    if (!changed)
        return true;
    const QMap<int, EmbeddedStatistics::Session> figures = statistics.Sessions();
    QVector<EmbeddedSharedSessions::Row> rows;
    for (const EmbeddedInstance::SessionInfo& s : sessions)
        rows.append({s, figures.value(s.sid)});
    EmbeddedStatistics::Session ended = EmbeddedStatistics::Session::None();
    QMap<QString, EmbeddedStatistics::Statement> statements;
    const std::unique_lock<std::mutex> handOver = statistics.HandOver();
    statistics.TakePending(ended, statements);
    EmbeddedSessionSampler::State sampled;
    if (!EmbeddedStateFile::Get().Write(200, [&](sqlite3* db) {
            // Rows of a start begun since the guard was read are not known to have ended.
            const int endedUpTo = EmbeddedSharedSessions::Startup(db) == startup ? audsidSeen : 0;
            EmbeddedSharedSessions::Publish(db, rows, ended, statements, io, endedUpTo);
            sampled = m_sampler.Record(db, rows, startup);
        })) {
        statistics.GiveBack(ended, statements);
        return false;
    }
    m_instanceVersion = instanceVersion;
    m_statisticsVersion = statisticsVersion;
    m_io = io;
    m_sampler.Keep(sampled);
    return true;
}
