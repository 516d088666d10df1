#pragma once

#include "import/ImportRun.h"

#include <QObject>

#include <atomic>
#include <memory>

class WorkerThread;

// Runs an import on a worker with the window's database and reports through queued
// signals, so the window stays live and never pumps messages itself.
class ImportRunner : public QObject {
    Q_OBJECT
public:
    explicit ImportRunner(QObject* parent = nullptr);
    ~ImportRunner() override; // asks a running import to stop and waits for it

    // False when one runs already. The recordset is the run's until Finished.
    bool Start(const OraDatabasePtr& db, std::shared_ptr<ImportRecordset> rows, const InsertStatement& statement,
               const ImportRun::Options& options);
    // The run stops after the row it is on.
    void Stop() { m_stop = true; }
    bool IsRunning() const { return m_running; }

signals:
    void Progressed(qint64 rows, qint64 failed, qint64 total, const QString& log);
    void Finished(const ImportRun::Result& result);

private:
    std::unique_ptr<WorkerThread> m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
};
