#pragma once

#include <QString>

class OraDatabase;

// The benchmarks' table "bench": ten columns, numbers and texts by turns, one row per i from 1.
class BenchTable {
public:
    // Every column of the table, in order.
    static QString Select();
    // c4 and c8 are the SQL of those two text columns, so a benchmark can pick texts a file
    // format must quote or plain ones.
    static void Fill(OraDatabase& db, qint64 rows, const QString& c4, const QString& c8);
};
