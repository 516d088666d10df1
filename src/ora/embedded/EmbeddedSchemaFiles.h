#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

struct sqlite3;

// The schemas a session does not keep attached. The engine attaches at most ten databases to
// a connection; past that many users, a session keeps its own schema, the catalogue and a few
// others attached and reaches the rest in two ways: a statement that names one attaches it for
// as long as a free place allows (Attach), and the dictionary reads each one's catalogue through
// a reading connection of its own, as the table-valued functions tvk_master(schema),
// tvk_table_info(table, schema), tvk_table_xinfo, tvk_index_list, tvk_index_info(index, schema)
// and tvk_foreign_key_list stand for sqlite_master and the pragmas of an attached one, and
// tvk_schema_view_status(schema, view) for tvk_view_status.
class EmbeddedSchemaFiles {
public:
    // The user names the functions the reading connections run see as the session's.
    EmbeddedSchemaFiles(sqlite3* db, const QString& user);
    ~EmbeddedSchemaFiles();
    EmbeddedSchemaFiles(const EmbeddedSchemaFiles&) = delete;
    EmbeddedSchemaFiles& operator=(const EmbeddedSchemaFiles&) = delete;

    // The connection that reads the schema's file; nullptr when it cannot be opened.
    sqlite3* Reader(const QString& schema);

    // The most databases the engine attaches to one connection.
    static int AttachLimit();
    // Of the other schemas, the ones a session keeps attached: all when they fit beside the
    // catalogue, else the first of them (those the user's synonyms reach first), leaving
    // places free for the ones its statements name.
    static QStringList Resident(const QStringList& others, const QStringList& preferred);
    static int FreePlaces();

    // A dictionary view's part for one schema as it reads a schema that is not attached.
    static QString AsRead(const QString& part);

    // Attaches the schemas a statement names in the free places, letting go of those reached
    // longest ago that no transaction holds; raises ORA-03001 when they do not fit.
    void Attach(const QStringList& schemas);
    bool IsAttached(const QString& schema) const { return m_attached.contains(schema); }

private:
    sqlite3* m_db;
    QString m_user;
    QHash<QString, sqlite3*> m_readers;
    QStringList m_attached; // reached on demand, the latest last
};
