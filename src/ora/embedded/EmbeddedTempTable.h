#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

struct sqlite3;

// Refills one of a connection's TEMP tables with the rows given (NULL for an invalid value).
class EmbeddedTempTable {
public:
    static void Fill(sqlite3* db, const QString& table, const QVector<QVector<QVariant>>& rows);
};
