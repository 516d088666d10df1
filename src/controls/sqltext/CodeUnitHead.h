#pragma once

#include <QString>

#include <functional>

// Whether a CREATE makes a stored PL/SQL unit, whose text ends at its own end rather than at
// the first semicolon. next() gives the words after CREATE one at a time, upper-cased, and an
// empty text past the end.
class CodeUnitHead {
public:
    static bool AfterCreate(const std::function<QString()>& next);
};
