#pragma once

#include <QString>
#include <QVector>

// The words, names, literals and signs of stored code or SQL, each with where it stands;
// white space and comments are dropped. The checker, the dictionary's trigger parts and
// dependencies all read code through it.
class EmbeddedLexer {
public:
    enum class Kind { Word, Quoted, String, Number, Punct };
    struct Token {
        Kind kind;
        QString text; // words upper-cased; quoted names without their quotes
        int pos;      // offset in the text
        int line;     // from 1
        int col;      // from 1
        size_t hash = 0; // a word's EmbeddedWordSet::Hash, when the lexer made it; else 0
    };
    // A quote or comment left open: where it starts, and what would close it.
    struct Open {
        int line = 0;
        int col = 0;
        QString expecting; // empty when everything is closed
    };

    // Reading stops at an open quote or comment; open, when given, tells of it.
    static QVector<Token> Tokens(const QString& text, Open* open = nullptr);
    // The same into out, whose room and tokens are used again.
    static void Tokens(const QString& text, QVector<Token>& out, Open* open = nullptr);
    static bool Is(const Token& t, const char* word);
    // Whether t[i] is the word (in capitals) or the sign; false past either end.
    static bool IsWordAt(const QVector<Token>& t, int i, const char* word);
    static bool IsPunctAt(const QVector<Token>& t, int i, const char* sign);
    // The index of the parenthesis that closes the one at t[open]; t.size() when none does.
    static int Closing(const QVector<Token>& t, int open);
    static bool IsName(const Token& t) { return t.kind == Kind::Word || t.kind == Kind::Quoted; }
    // What a token's text does to the parenthesis depth: +1, -1 or 0.
    static int Nesting(const QString& text);
};

Q_DECLARE_TYPEINFO(EmbeddedLexer::Token, Q_RELOCATABLE_TYPE);
