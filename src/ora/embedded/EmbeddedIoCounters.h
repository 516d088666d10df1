#pragma once

#include <QMap>
#include <QString>
#include <QVector>

// Counts the reads and writes of every file of the demo instance: a thin layer in front of
// SQLite's own file system layer, made the default before the first file is opened. It also
// sees a file's write lock being taken, for the sessions that wait for one.
class EmbeddedIoCounters {
public:
    struct Counts {
        qint64 reads = 0, writes = 0;           // calls
        qint64 readBytes = 0, writtenBytes = 0;
        qint64 readMicros = 0, writeMicros = 0;
        qint64 lockGets = 0; // locks taken (a transaction's, on the file or its shared memory)
        qint64 lockBusy = 0; // lock requests that found the file locked by another connection
        void Add(const Counts& o)
        {
            reads += o.reads;
            writes += o.writes;
            readBytes += o.readBytes;
            writtenBytes += o.writtenBytes;
            readMicros += o.readMicros;
            writeMicros += o.writeMicros;
            lockGets += o.lockGets;
            lockBusy += o.lockBusy;
        }
        bool operator==(const Counts& o) const
        {
            return reads == o.reads && writes == o.writes && readBytes == o.readBytes && writtenBytes == o.writtenBytes
                   && readMicros == o.readMicros && writeMicros == o.writeMicros;
        }
    };
    static void Install();
    // By the file's full path, as SQLite opened it.
    static Counts Of(const QString& path);
    // What each file counted since the last call.
    static QMap<QString, Counts> TakeNew();
    static QMap<QString, Counts> All();
    // The time the calling thread has spent in file reads, microseconds.
    static qint64 ThreadReadMicros();
    // The reads the calling thread has made of the instance's data files (a schema's, the
    // catalogue's, their write-ahead logs; not temporary files), each one block or page.
    struct Reads {
        qint64 count = 0, micros = 0;
    };
    static Reads ThreadDataReads();
    // Temporary files (a sort's spill files) this thread has had opened.
    static qint64 ThreadTempFiles();

    // The session and statement the calling thread runs for as long as it lives: the owner of
    // the temporary files opened meanwhile.
    class ThreadOwner {
    public:
        ThreadOwner(int sid, const QString& sql);
        ~ThreadOwner();
        ThreadOwner(const ThreadOwner&) = delete;
        ThreadOwner& operator=(const ThreadOwner&) = delete;

    private:
        int m_sid;
        QString m_sql;
    };
    // The temporary files open now that a session's statement opened, with the bytes written.
    struct TempFile {
        int sid = 0;
        QString sql;
        qint64 bytes = 0;
    };
    static QVector<TempFile> OpenTempFiles();

    // The file whose write lock the calling thread was refused last (full path).
    static QString RefusedWriteLock();
    // Runs done(arg) once, on this thread, when it next takes a file's write lock.
    static void OnNextWriteLock(void (*done)(void*), void* arg);
};
