#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <mutex>

struct sqlite3;

// The demo instance's running state that every program using the instance shares: one
// SQLite file in the instance's folder ("instance.db", write-ahead log), apart from the
// schema files and with a connection of its own (never attached to a session). It holds
// the programs that have the instance open, their sessions, the kills marked for them, the
// ended sessions' totals, the shared SQL area and the file reads and writes (tables of
// EmbeddedSharedSessions). A program joins the instance when it first opens the file; when
// it finds no other program running, the instance starts anew.
// Several processes write it at once: a write waits a bounded time for the others and says
// when it did not get its turn, so that the caller keeps its figures for the next write.
// The connection is opened on first use and again when the instance's folder is another.
class EmbeddedStateFile {
public:
    static EmbeddedStateFile& Get();

    // The file of the current instance folder.
    static QString Path();

    // Runs work inside one write transaction, after waiting at most busyMs for other
    // writers. False when the file cannot be opened, stayed locked or work raised (the
    // transaction is then rolled back); never raises.
    bool Write(int busyMs, const std::function<void(sqlite3*)>& work);
    // Runs work on a consistent snapshot; readers never wait for writers. False when the
    // file cannot be opened or work raised.
    bool Read(const std::function<void(sqlite3*)>& work);
    // Changes whenever another connection committed to the file (PRAGMA data_version); -1
    // when the file cannot be opened.
    qint64 DataVersion();
    // When the instance of the current folder started.
    QDateTime StartupTime();
    // This program leaves the instance of the folder it has open (at its end): what it
    // still holds goes into the totals.
    void Leave(const std::function<void(sqlite3*)>& work);

private:
    EmbeddedStateFile() = default;
    // The connection to the current folder's file, opened (its tables made, the program
    // joined) when needed.
    sqlite3* Handle();
    void Close();

    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    QString m_path;
    unsigned long long m_inode = 0;
    QDateTime m_startup;
};
