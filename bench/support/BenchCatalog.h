#pragma once

#include "ora/OraPtr.h"

#include <functional>

struct sqlite3;

// Rows written straight into the demo instance's catalogue, in one transaction: made one
// statement at a time through the engine they would cost minutes of catalogue commits (and
// stored code would first be checked line by line) before anything is measured.
class BenchCatalog {
public:
    // Opens the instance, runs fill on its catalogue and commits; then a database on a new
    // session, which sees the rows as after any other commit of the catalogue. None when the
    // catalogue cannot be opened or the commit fails.
    static OraDatabasePtr Fill(const std::function<void(sqlite3*)>& fill);
    // count sequences of DEMO named prefix + 1 ... prefix + count.
    static OraDatabasePtr Sequences(const char* prefix, int count);
    // A package of DEMO with a two-line header and a body of that many lines
    // ("  -- line N: v := v + N;" between its first and last line).
    static OraDatabasePtr PackageBody(const char* name, int lines);
};
