#pragma once

#include <QHash>
#include <QSet>
#include <QVector>
#include <QString>

struct sqlite3;

// SET CONSTRAINTS of deferrable foreign keys. The engine fixes a foreign key's mode when its
// table is made; a transaction that changes it runs with every foreign key deferred (PRAGMA
// defer_foreign_keys) where one is to wait that was made to answer at once, and each of its
// writing statements then checks, inside a savepoint of its own, the keys that are to answer
// at once: the statement fails with the key's error and its changes go back.
class EmbeddedForeignKeyModes {
public:
    struct Key {
        QString owner, name;
        bool deferred = false; // as made (INITIALLY DEFERRED)
    };
    // The keys take the mode until the transaction ends. IMMEDIATE first checks the rows the
    // transaction wrote under them: ORA-02291 (or ORA-02292 after a parent's change), and the
    // mode stays. Outside a transaction only the check is made (the statement's own commit
    // ends the mode). verb: the first change the transaction made, "DELETE T" and the like.
    static void Set(sqlite3* db, const QString& user, const QVector<Key>& keys, bool deferred, const QString& verb);
    // The transaction ended: the keys have their own modes again.
    static void Forget(sqlite3* db);
    // Whether the open transaction changed a foreign key's mode (a snapshot renewed would end it).
    static bool Active(sqlite3* db);

    // Around one writing statement while a transaction has changed a key's mode.
    class Statement {
    public:
        Statement(sqlite3* db, const QString& user, const QString& sql);
        ~Statement();
        // After the statement ran: a key to answer at once that it broke fails it.
        void Check();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

    private:
        sqlite3* m_db;
        QString m_user, m_sql;
        bool m_on = false;
        int m_unwinding = 0;
        QSet<QString> m_before; // the rows that broke a key before the statement
    };

private:
    // The first key of those to answer at once (or of `only`, "OWNER.NAME,...") that a row
    // other than `before` breaks, as the server's error text; with `all`, every such row into it.
    static QString Broken(sqlite3* db, const QString& user, const QHash<QString, bool>& modes, const QString& only,
                          const QString& verb, const QSet<QString>& before, QSet<QString>* all = nullptr);
};
