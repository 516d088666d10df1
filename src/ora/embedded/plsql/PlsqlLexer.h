#pragma once

#include "ora/embedded/EmbeddedLexer.h"

#include <QString>
#include <QVector>

// The tokens of a PL/SQL unit: the SQL front end's words, names, literals and signs, with
// PL/SQL's compound delimiters joined (:=, =>, .., ||, **, <<, >>, <>, !=, ~=, ^=, <=, >=),
// host variables (:name) as one token and a range's bounds apart from its ".." (1..10).
// The list ends with an end-of-file token placed just after the last one, or at the quote or
// comment that is left open.
class PlsqlLexer {
public:
    enum class Kind : quint8 { Word, Quoted, String, Number, Punct, Bind, End };
    struct Token {
        Kind kind = Kind::End;
        QString text; // words upper-cased, names without their quotes, a bind without its colon
        int pos = 0;
        int line = 1;
        int col = 1;
        int end = 0;  // offset just after it
    };
    static QVector<Token> Tokens(const QString& text);
    // The value of a text literal as written ('it''s', q'[x]').
    static QString StringValue(const QString& literal);
};

Q_DECLARE_TYPEINFO(PlsqlLexer::Token, Q_RELOCATABLE_TYPE);
