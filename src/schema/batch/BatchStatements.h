#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// What the batch dialog holds when its script is built.
struct BatchChoice {
    QString operation;     // "DROP", "COMPILE", "ANALYZE", ..., "CREATE PUBLIC SYNONYM"
    QString type;          // the type box, upper case
    QString schema;        // the schema box
    QStringList names;     // the chosen list, in its order
    int dropOption = -1;   // the ticked DROP option box, -1 for none
    bool compute = false;  // ANALYZE: COMPUTE rather than ESTIMATE STATISTICS
    bool noLogging = false, online = false; // REBUILD
    int majorVersion = 0;
    QString sessionUser;   // the connected user, whose own database links a DROP may name
    QHash<QString, QString> constraintTables; // constraint name -> the table that holds it
};

// The statements of one batch, one per object in list order, or why none may run.
struct BatchScript {
    QStringList statements;
    QString refusal;
    // Each statement followed by ";" and CR LF; nothing else.
    QString Text() const;
};

// The statements an operation makes of the chosen objects; schema and name each go in
// double quotes, and names inside the DBMS_STATS literals keep their case and have every
// "'" doubled.
class BatchStatements {
public:
    static BatchScript Build(const BatchChoice& choice);
    // Whether the script needs the table of each chosen constraint.
    static bool NeedsConstraintTables(const QString& operation, const QString& type);
};
