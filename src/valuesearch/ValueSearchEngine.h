#pragma once

#include "ora/OraPtr.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class WorkerThread;

// The search of one value across the searchable columns of many tables and views. It runs
// on a worker with the window's database and reports through signals, which reach the
// window queued, on its own thread: the window stays live and nothing pumps messages.
class ValueSearchEngine : public QObject {
    Q_OBJECT
public:
    // Taken once, when Search is pressed.
    struct Request {
        QString owner;          // as bound: "%" for every owner
        bool tables = true;
        bool views = false;
        int mode = 0;           // ValueSearchSql::Mode
        QString text;           // as typed
        bool ignoreError = false;
    };
    enum Outcome { Completed, Aborted, Failed };

    explicit ValueSearchEngine(QObject* parent = nullptr);
    ~ValueSearchEngine() override; // waits for a running search to end

    // False when a search runs already.
    bool Start(const OraDatabasePtr& db, const Request& request);
    // Asks the search to stop before its next object; the object being counted finishes.
    void Stop() { m_stop = true; }
    // From Start until Finished has been sent.
    bool IsRunning() const { return m_running; }

signals:
    // The objects to search are listed.
    void Started(qint64 objects);
    // Object number n (from 1) of the list is being searched.
    void Searching(qint64 n, qint64 objects, const QString& owner, const QString& object);
    void Found(const QString& owner, const QString& object, const QString& type, const QString& count);
    // A text for the window's message panel.
    void Message(const QString& text);
    void Finished(int outcome, const QString& error);

private:
    int Run(const OraDatabasePtr& db, const Request& request, QString& error);

    std::unique_ptr<WorkerThread> m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
};
