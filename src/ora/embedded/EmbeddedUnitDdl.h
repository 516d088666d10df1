#pragma once

#include "ora/embedded/EmbeddedArguments.h"
#include "ora/embedded/EmbeddedCodeCheck.h"
#include "ora/embedded/EmbeddedDependencies.h"

#include <QString>
#include <QStringList>
#include <QVector>

class EmbeddedConnection;

// The stored code of a session's statements: CREATE and DROP of procedures, functions,
// packages, types and triggers, ALTER ... COMPILE and ALTER TRIGGER, with the dictionary rows
// each keeps (source, errors, arguments, dependencies, status).
class EmbeddedUnitDdl {
public:
    explicit EmbeddedUnitDdl(EmbeddedConnection& connection) : conn(connection) {}

    // CREATE [OR REPLACE] of a unit or trigger, DROP of one; false for any other statement.
    bool Run(const QString& sql);
    // ALTER PROCEDURE/FUNCTION/PACKAGE/TYPE/VIEW/TRIGGER ... COMPILE; false for any other.
    bool CompileStored(const QString& sql);
    // ALTER TRIGGER ... ENABLE | DISABLE | COMPILE, ALTER TABLE ... ENABLE | DISABLE ALL TRIGGERS.
    bool AlterTrigger(const QString& sql);

    // Keeps a stored unit's source, checks it and records its errors and status.
    void StoreUnit(const QString& owner, const QString& name, const QString& type, const QString& text);
    // dependencies: the objects the PL/SQL compiler resolved, else the names the text holds.
    void StoreUnit(const QString& owner, const QString& name, const QString& type, const QString& text,
                   const QVector<EmbeddedCodeCheck::Error>& errors,
                   const QVector<EmbeddedDependencies::Referenced>* dependencies = nullptr);
    // Drops the SQLite triggers that stand for the trigger name in database db.
    void DropTriggers(const QString& db, const QString& name);
    void ForgetUnits(const QString& owner, const QString& name, const QStringList& types);

private:
    // The statements that replace a unit's ALL_ARGUMENTS rows: the old ones go; a valid
    // procedure, function or package (not its body) gets those of its headers.
    QStringList ArgumentStatements(const QString& owner, const QString& name, const QString& type, const QString& text,
                                   bool valid);
    EmbeddedArguments::Type ResolveArgumentType(const QString& owner, const QStringList& parts, const QString& attribute);
    QString StoredText(const QString& owner, const QString& name, const QString& type);
    // Whether the PL/SQL engine compiles a unit of the type (else the older text checks do).
    static bool PlsqlUnitType(const QString& type);
    // The unit's compile errors: PL/SQL's through the engine; a trigger's and a type body's
    // the text's own, then the tables its SQL names in vain. dependencies: where a PL/SQL
    // unit's compilation gives the objects it references.
    QVector<EmbeddedCodeCheck::Error> UnitErrors(const QString& type, const QString& name, const QString& owner,
                                                 const QString& text,
                                                 QVector<EmbeddedDependencies::Referenced>* dependencies = nullptr);
    // Triggers run in SQLite; the dictionary keeps their text as written.
    void CreateTrigger(const QString& sql, bool replace, const QString& owner, const QString& name);
    QString ObjectHoldingTrigger(const QString& owner, const QString& name);
    // DROP PROCEDURE/FUNCTION/PACKAGE [BODY]/TYPE [BODY]: the unit and its dictionary rows.
    void DropUnit(const QString& type, const QString& owner, const QString& name, bool typeOption);

    EmbeddedConnection& conn;
};
