#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

struct sqlite3;

// SET CONSTRAINT[S] ALL | name[, ...] IMMEDIATE | DEFERRED: the deferrable keys and CHECKs
// the table's triggers hold take the mode until the transaction ends; IMMEDIATE first checks
// the rows the transaction wrote under them, its error the statement's. Deferrable foreign
// keys take the mode through EmbeddedForeignKeyModes.
class EmbeddedSetConstraints {
public:
    enum class Mode { Immediate, Deferred, Default };
    // true when the statement ran; false for another. schema: whose names a name without an
    // owner is; firstChange: the transaction's first change to a foreign key's rows ("DELETE T").
    // ALTER SESSION SET CONSTRAINTS goes to EmbeddedSessionConstraints. Raises OraError.
    static bool Run(sqlite3* db, const QString& user, const QString& schema, const QString& sql, const QString& firstChange = {});
    // SET CONSTRAINTS ALL in that mode; Default: each key its own, those made to answer at once
    // checked first.
    static void All(sqlite3* db, const QString& user, Mode mode, const QString& firstChange);

private:
    struct Target; // a constraint the statement names
    static QVector<Target> Targets(sqlite3* db, const QString& where, const QStringList& binds);
    static void Apply(sqlite3* db, const QString& user, const QVector<Target>& targets, bool deferred, const QString& firstChange);
};
