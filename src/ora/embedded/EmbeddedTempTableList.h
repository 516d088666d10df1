#pragma once

#include <QSet>
#include <QString>

struct sqlite3;

// Which tables of the catalogue are global temporary tables, as one connection's translator
// asks for every table a statement names. The list is read again only when the catalogue has
// changed: a commit of another connection, as this connection last read the catalogue (the
// session reads its version before each statement), or this process's own DDL of one.
class EmbeddedTempTableList {
public:
    explicit EmbeddedTempTableList(sqlite3* db) : m_db(db) {}

    // owner exactly, name without regard to ASCII case, as the catalogue's own look-up.
    bool Has(const QString& owner, const QString& name);

    // Bumped after each change of the list made through this process's connections.
    static void Changed();

private:
    sqlite3* m_db;
    bool m_absent = false;
    bool m_known = false;
    unsigned int m_dataVersion = 0;
    unsigned long long m_generation = 0;
    QSet<QString> m_names;
};
