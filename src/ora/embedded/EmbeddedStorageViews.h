#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct sqlite3;

// The storage views of the demo instance, from its own files: the catalogue is tablespace
// SYSTEM's data file, each schema's file one of USERS, their write-ahead logs the log
// files; no temp files. Segments are SQLite's tables and indexes with their dbstat sizes,
// one extent each; free space is a file's free pages; reads and writes are counted.
class EmbeddedStorageViews {
public:
    // The DBA_ views only for a DBA, as on the server.
    static QStringList Statements(bool dba);
    static bool Reads(const QString& upperSql);
    // user: the connection's own schema (attached as "main").
    static void Refresh(sqlite3* db, const QString& user, bool dba);

    // The instance's files a session sees: the catalogue (file 1), its own schema's and those
    // attached to it; schema is the engine's name of the file's database.
    struct File {
        int id;
        QString tablespace, owner, schema, path;
    };
    static QVector<File> Files(sqlite3* db, const QString& user);

    // A file's pages as its engine counts them (schema: the engine's name of its database).
    struct Size {
        qint64 pageSize = 0, pages = 0, maxPages = 0, freePages = 0;
    };
    static Size SizeOf(sqlite3* db, const QString& schema);

    // A file's segments as DBA_SEGMENTS rows (its columns in order).
    static QVector<QVector<QVariant>> Segments(sqlite3* db, const File& f);

    // The redo log groups: each file's write-ahead log that exists now, numbered as its file.
    struct Log {
        int group;
        QString member; // the log's absolute path
        File file;
    };
    static QVector<Log> Logs(sqlite3* db, const QString& user);
};
