#pragma once

#include "schema/IndexDesign.h"

// Composes the CREATE INDEX statement of a design: one text, CR LF line breaks, always
// ending with CR LF, no terminator. Names go between double quotes exactly as the design
// holds them (the dialog offers the dictionary's own names).
class CreateIndexBuilder {
public:
    // Why the design cannot be composed (a name holding a double quote), or "" when it can.
    static QString Refusal(const IndexDesign& design);
    static QString Text(const IndexDesign& design);
};
