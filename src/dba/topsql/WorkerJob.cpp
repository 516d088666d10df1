#include "dba/topsql/WorkerJob.h"

#include "platform/WorkerThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <memory>
#include <utility>

namespace {

// done runs from the event loop proper, and only once no wait holds the worker: a wait's own
// event loop (or a dialog opened inside it) delivers the end of the work before that wait has
// returned, and a next job started from done then would be refused.
void RunWhenReleased(const QPointer<WorkerThread>& worker, QObject* context, const std::function<void()>& done)
{
    QMetaObject::invokeMethod(
        context,
        [worker, context, done] {
            if (!worker || !worker->IsHeld()) {
                done();
                return;
            }
            // A worker destroyed inside its wait is released as well.
            auto links = std::make_shared<std::pair<QMetaObject::Connection, QMetaObject::Connection>>();
            const auto again = [links, worker, context, done] {
                QObject::disconnect(links->first);
                QObject::disconnect(links->second);
                RunWhenReleased(worker, context, done);
            };
            links->first = QObject::connect(worker.data(), &WorkerThread::Released, context, again);
            links->second = QObject::connect(worker.data(), &QObject::destroyed, context, again);
        },
        Qt::QueuedConnection);
}

} // namespace

bool WorkerJob::Start(WorkerThread& worker, QObject* context, std::function<void()> work, std::function<void()> done)
{
    if (worker.IsRunning() || !worker.Start(std::move(work)))
        return false;
    // The end comes back through the event loop, after this connection is made; the worker
    // may serve other jobs later, so it is taken once.
    auto connection = std::make_shared<QMetaObject::Connection>();
    const QPointer<WorkerThread> alive(&worker);
    *connection = QObject::connect(&worker, &WorkerThread::Finished, context, [connection, alive, context, done = std::move(done)] {
        QObject::disconnect(*connection);
        if (done)
            RunWhenReleased(alive, context, done);
    });
    return true;
}

void WorkerJob::WaitUntilShown(WorkerThread* worker, const std::function<bool()>& pending)
{
    QElapsedTimer t;
    t.start();
    do {
        if (worker)
            worker->Wait();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    } while (pending() && t.elapsed() < 60000);
}
