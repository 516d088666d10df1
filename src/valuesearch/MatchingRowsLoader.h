#pragma once

#include "ora/OraPtr.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <memory>
#include <vector>

class WorkerThread;

// Reads every row of one object that matches the search, on a worker with the window's
// database, and hands them to the window in blocks through queued signals, each cell
// already tested against the search text. The statement and its match predicate are those
// of the search itself.
class MatchingRowsLoader : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString owner, object;
        int mode = 0;   // ValueSearchSql::Mode
        QString text;   // the search box as typed
    };
    struct Block {
        std::vector<QStringList> rows;
        std::vector<std::vector<bool>> matches; // per row, per field
    };
    static constexpr int kBlockRows = 500;

    explicit MatchingRowsLoader(QObject* parent = nullptr);
    ~MatchingRowsLoader() override;

    bool Start(const OraDatabasePtr& db, const Request& request);
    bool IsRunning() const { return m_running; }

signals:
    // The row statement is open: its field names.
    void Opened(const QStringList& fields);
    void Rows(const std::shared_ptr<MatchingRowsLoader::Block>& block);
    // A text for the window's message panel.
    void Message(const QString& text);
    // loaded: the rows handed over; ok false after a failure (its text in error). opened
    // false when no statement was opened (no searchable column, or the column list failed).
    void Finished(bool ok, bool opened, qint64 loaded, const QString& error);

private:
    std::unique_ptr<WorkerThread> m_thread;
    std::atomic<bool> m_running{false};
};
