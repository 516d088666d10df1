#pragma once

#include "ora/embedded/EmbeddedLexer.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// ALTER TABLE's clauses of constraints, read from the statement's tokens into what it asks:
// ADD of keys, foreign keys and CHECKs with their states, DROP, ENABLE, DISABLE, MODIFY and
// RENAME of a constraint. Names are as the dictionary holds them.
class EmbeddedKeyStatement {
public:
    // One constraint of ADD.
    struct NewKey {
        QString name;
        QChar type;          // P, U, R, C
        QStringList columns; // as the dictionary holds them
        QString refOwner, refTable;
        QStringList refColumns;
        QString onDelete;
        QString condition; // as written
        bool enable = true;
        std::optional<bool> validate, rely;
        bool deferrable = false, deferred = false, notDeferrable = false, initially = false;
        QVector<EmbeddedLexer::Token> usingIndex; // the clauses after USING INDEX: the key's index's attributes
    };

    struct Target {
        enum How { Named, Primary, Unique } how = Named;
        QString name;
        QStringList columns;
    };

    struct Action {
        enum Kind { Add, Drop, Enable, Disable, Modify, Rename } kind = Add;
        QString owner, table;
        QVector<NewKey> newKeys;
        Target target;
        bool cascade = false;
        std::optional<bool> keepIndex, validate, enable, rely;
        QString newName;
        QVector<EmbeddedLexer::Token> usingIndex; // ENABLE ... USING INDEX: the key's index's attributes
    };

    // nullopt for a statement that is none of these (ALTER TABLE ... ADD of columns, DROP
    // COLUMN ...); raises the server's errors for one that is, written wrong. user: the owner
    // of a table named without one.
    static std::optional<Action> Read(const QString& sql, const QString& user);
};
