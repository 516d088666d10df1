#pragma once

#include "ora/embedded/EmbeddedNumber.h"

#include <QString>

// A sequence's options as CREATE SEQUENCE and an identity column give them (START WITH,
// INCREMENT BY, MINVALUE, MAXVALUE, CYCLE, CACHE, ORDER), with the server's defaults and its
// errors for options that do not go together.
class EmbeddedSequenceOptions {
public:
    // From the options' words, upper-cased. Raises ORA-00922 for an unknown word, ORA-01722 for
    // a value missing or not an integer, ORA-04002 .. ORA-04013, ORA-01426.
    static EmbeddedSequenceOptions Parse(const QString& options);

    // The catalogue's rows of a new sequence (sequences and objects). Values taken, when some
    // are already spent: the next one is the one after them.
    QString CreateStatements(const QString& owner, const QString& name, qint64 taken = 0) const;

    EmbeddedNumber min, max, start;
    qint64 increment = 1;
    qint64 cache = 20;
    bool cycle = false;
    bool order = false;
};
