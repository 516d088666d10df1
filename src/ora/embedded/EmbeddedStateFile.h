#pragma once

#include <QString>

#include <functional>
#include <mutex>

struct sqlite3;

// The demo instance's running state that every program using the instance shares: one
// SQLite file in the instance's folder ("state.db", write-ahead log), apart from the schema
// files and with a connection of its own. It holds what the instance counted since it was
// made: its totals and its shared SQL area (tables "instance_totals" and "sql_area").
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

private:
    EmbeddedStateFile() = default;
    // The connection to the current folder's file, opened (and its tables made) when needed.
    sqlite3* Handle();
    void Close();

    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    QString m_path;
    unsigned long long m_inode = 0;
};
