#pragma once

#include <QString>
#include <QVector>

// The recycle bin window's queries and statements. Every statement names its row by the
// name it has in the bin (OBJECT_NAME), quoted, with its owner on the DBA tab: two dropped
// versions of one name are two rows, and each statement must reach the version selected.
class RecycleBinStatements {
public:
    // One selected row: its owner (DBA tab), original name, type and name in the bin.
    struct Row {
        QString owner;
        QString name;
        QString type;
        QString recycleName;
    };
    struct Request {
        QString statements; // each followed by ";" and CR LF; empty: nothing to ask
        QString question;
    };

    static QString UserQuery();
    static QString DbaQuery();
    // The name the filter pattern is bound under, and the pattern ("%" + filter + "%").
    static QString PatternBind() { return QStringLiteral("name_pattern"); }
    static QString Pattern(const QString& filter);

    // FLASHBACK for every selected table (other types are skipped).
    static Request Reinstate(const QVector<Row>& rows, bool dbaTab);
    // PURGE of every selected row, whatever its type.
    static Request DropPermanently(const QVector<Row>& rows, bool dbaTab);
    static Request PurgeBin(bool dbaTab);

    // 1 to 10 for the ten kinds the list has pictures for (case-sensitive), 1 for any other.
    static int IconIndex(const QString& type);
    static QString IconKey(const QString& type);
    // Recycle bins exist from version 10 on.
    static bool Available(int serverMajorVersion) { return serverMajorVersion >= 10; }
    static QString TooOldText() { return QStringLiteral("Recycle bin is only available in or after Oracle 10g"); }

private:
    static QString Named(const Row& row, bool dbaTab);
};
