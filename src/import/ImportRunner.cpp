#include "import/ImportRunner.h"

#include "import/ImportRecordset.h"
#include "platform/WorkerThread.h"

#include <QMetaObject>

ImportRunner::ImportRunner(QObject* parent) : QObject(parent), m_thread(std::make_unique<WorkerThread>())
{
    qRegisterMetaType<ImportRun::Result>("ImportRun::Result");
}

ImportRunner::~ImportRunner()
{
    m_stop = true;
    m_thread.reset();
}

bool ImportRunner::Start(const OraDatabasePtr& db, std::shared_ptr<ImportRecordset> rows, const InsertStatement& statement,
                         const ImportRun::Options& options)
{
    if (m_running || !db || !rows)
        return false;
    m_thread->Wait();
    m_stop = false;
    m_running = true;
    const bool started = m_thread->Start([this, db, rows, statement, options] {
        ImportRun run;
        run.onProgress = [this](const ImportRun::Progress& p, const QString& log) {
            QMetaObject::invokeMethod(
                this, [this, p, log] { emit Progressed(p.rows, p.failed, p.total, log); }, Qt::QueuedConnection);
        };
        const ImportRun::Result result = run.Run(*db, *rows, statement, options, m_stop);
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                m_running = false;
                emit Finished(result);
            },
            Qt::QueuedConnection);
    });
    if (!started)
        m_running = false;
    return started;
}
