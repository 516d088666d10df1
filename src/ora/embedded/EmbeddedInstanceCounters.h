#pragma once

#include <QMap>
#include <QString>
#include <QVector>

// Named figures the demo instance counts for its cache and latch views, kept like its
// statistics: each process adds to its own pending figures (one hash step under a lock) and
// writes them to the shared state file in batches, so the views show every program's work
// since the instance was made. A figure is one number of a name in an area ("library",
// "SQL AREA", gets). The latches' and the files' figures join each write.
class EmbeddedInstanceCounters {
public:
    static EmbeddedInstanceCounters& Get();

    // The figures of area "library" (by namespace) and "rowcache" (by parameter).
    struct Library {
        enum { Gets, GetHits, Reloads, Invalidations };
    };
    struct RowCache {
        enum { Gets, GetMisses, Flushes };
    };
    // Area "undo", by the file's name in the instance folder: its locks taken and found held,
    // the bytes written to its write-ahead log.
    struct Undo {
        enum { Gets, Waits, Writes };
    };

    void Add(const QString& area, const QString& name, int figure, qint64 n = 1);
    // Of an area: each name's figures (as many as the largest figure number written), the
    // state file's and this process's pending ones together.
    QMap<QString, QVector<qint64>> Totals(const QString& area);
    // Writes the pending figures, waiting at most busyMs for other writers; false when they
    // stay pending for the next time.
    bool Flush(int busyMs);

private:
    EmbeddedInstanceCounters() = default;
};
