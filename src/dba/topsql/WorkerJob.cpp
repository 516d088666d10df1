#include "dba/topsql/WorkerJob.h"

#include "platform/WorkerThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

bool WorkerJob::Start(WorkerThread& worker, QObject* context, std::function<void()> work, std::function<void()> done)
{
    if (worker.IsRunning() || !worker.Start(std::move(work)))
        return false;
    // The end comes back through the event loop, after this connection is made; the worker
    // may serve other jobs later, so it is taken once.
    auto connection = std::make_shared<QMetaObject::Connection>();
    // done runs from the event loop proper: a caller still inside the worker's Wait() could
    // start no next job from it.
    *connection = QObject::connect(&worker, &WorkerThread::Finished, context, [connection, context, done = std::move(done)] {
        QObject::disconnect(*connection);
        if (done)
            QMetaObject::invokeMethod(context, done, Qt::QueuedConnection);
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
