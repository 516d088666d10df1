#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

class OraError;
struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

// How the instance's SQLite functions read their arguments and give their results.
class EmbeddedFunctionValues {
public:
    // A value kept as a NUMBER: an INTEGER, a REAL, or the BLOB of a number past 15 digits.
    static bool KeptAsNumber(sqlite3_value* v);
    // Two kept values in the order of an ordered aggregate's keys: numbers before texts.
    static int CompareKept(sqlite3_value* x, sqlite3_value* y);
    // Whether the keys x of a gathered row come before the keys y: how holds, per key, 'a' or
    // 'd', then 'f' or 'l' for where its NULLs go.
    static bool KeysBefore(const QVector<sqlite3_value*>& x, const QVector<sqlite3_value*>& y, const QByteArray& how);
    // A number reads as the server prints it (".5"), as every text function sees it.
    static QString Text(sqlite3_value* v);
    static bool IsNull(sqlite3_value* v);
    static void ResultText(sqlite3_context* c, const QString& s);
    // Oracle keeps the empty text as NULL.
    static void ResultOraText(sqlite3_context* c, const QString& s);
    static void ResultError(sqlite3_context* c, const OraError& e);
    static void Add(sqlite3* db, const char* name, int n, void (*f)(sqlite3_context*, int, sqlite3_value**),
                    bool deterministic = true);
};
