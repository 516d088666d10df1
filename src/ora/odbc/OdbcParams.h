#pragma once

#include "ora/core/OraBind.h"

#include <QVector>

#include <sql.h>

#include <vector>

// The parameter buffers of one ODBC statement. Each bind goes with its own type: numbers as
// numbers, dates and timestamps as timestamps (a TIMESTAMP with its fraction), RAW and BLOB
// values as bytes, long texts as long data; outputs come back as values of their server
// type, LOBs as LOB values. With array binds a DML statement runs once for each element
// through the driver's parameter arrays, the other binds repeated.
class OdbcParams {
public:
    // order: the bind of each "?"; rows: the runs of array DML, else 1.
    OdbcParams(QVector<OraBind>& binds, QVector<int> order, int rows);
    // Raises OraError with the driver's diagnostics.
    void Bind(void* stmt);
    // After the run: output values into their binds. Raises when one did not fit.
    void ReadBack();

    // The most an output takes back: a LOB, or a text or RAW of PL/SQL's largest.
    static constexpr SQLLEN kLobOutput = SQLLEN(16) << 20;
    static constexpr SQLLEN kScalarOutput = 32768;

private:
    struct Param {
        int bind = 0;
        SQLSMALLINT io = 1, cType = 0, sqlType = 0, digits = 0;
        SQLULEN size = 0; // column size
        SQLLEN width = 0; // bytes per row
        std::vector<char> data;
        std::vector<SQLLEN> ind;
    };
    void Prepare(Param& p, const OraBind& b);
    static void AsTimestamp(Param& p, int digits);
    void Write(Param& p, int row, const OraValue& v);

    QVector<OraBind>& m_binds;
    QVector<int> m_order;
    int m_rows;
    std::vector<Param> m_params;
};
