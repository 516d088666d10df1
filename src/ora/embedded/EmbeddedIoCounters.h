#pragma once

#include <QMap>
#include <QString>

// Counts the reads and writes of every file of the demo instance: a thin layer in front of
// SQLite's own file system layer, made the default before the first file is opened.
class EmbeddedIoCounters {
public:
    struct Counts {
        qint64 reads = 0, writes = 0;           // calls
        qint64 readBytes = 0, writtenBytes = 0;
        qint64 readMicros = 0, writeMicros = 0;
        qint64 lockGets = 0; // locks taken (a transaction's, on the file or its shared memory)
        qint64 lockBusy = 0; // lock requests that found the file locked by another connection
    };
    static void Install();
    // By the file's full path, as SQLite opened it.
    static Counts Of(const QString& path);
    // What each file counted since the last call.
    static QMap<QString, Counts> TakeNew();
};
