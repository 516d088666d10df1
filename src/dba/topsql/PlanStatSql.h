#pragma once

#include <QString>
#include <QStringList>

// The plan with run-time statistics of one cached statement: the two statements (figures
// summed over all executions, or of the last one) and one grid row of a plan line.
class PlanStatSql {
public:
    // Bound as :stid, used three times.
    static QString Query(bool last);

    // One line as the query gives it, every field as display text (NULL as empty).
    struct Line {
        QString id, operation, objectOwner, objectName, options;
        QString outputRows, crBufferGets, cuBufferGets, diskReads, diskWrites, elapsedTime;
    };
    struct Row {
        QStringList cells; // ID, Main, Rows, CU Buffer Gets, CR Buffer Gets, Disk Reads, Disk Writes, Elapsed, Owner, Object
        QString icon;
        qint32 itemData = 0;
    };
    static QStringList Headers();
    // Raises std::runtime_error for an id that is not a number.
    static Row MakeRow(const Line& line);
    // The icon of an operation on this list: the plan tree's, but only "TABLE ACCESS" is a
    // table and only "FOR UPDATE" an update.
    static QString IconKey(const QString& operation);
    // Microseconds as hhh:mm:ss.cc; an empty figure stays empty.
    static QString ElapsedText(const QString& micros);
};
