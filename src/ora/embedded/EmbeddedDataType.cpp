#include "ora/embedded/EmbeddedDataType.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedWordSet.h"

#include <QSet>

namespace {
using Token = EmbeddedLexer::Token;
using Kind = EmbeddedLexer::Kind;

// Words that start a table constraint, not a column.
const EmbeddedWordSet kConstraint{"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN", "SUPPLEMENTAL", "PERIOD"};
// Words after a column's name where MODIFY keeps its type; a virtual column may leave it out.
const EmbeddedWordSet kKeepsType{"DEFAULT", "NULL", "NOT", "CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "REFERENCES",
                                 "VISIBLE", "INVISIBLE", "ENCRYPT", "DECRYPT", "COLLATE", "AS", "GENERATED"};
const EmbeddedWordSet kVirtual{"AS", "GENERATED"};

constexpr auto IsPunct = &EmbeddedLexer::IsPunctAt;
constexpr auto IsWord = &EmbeddedLexer::IsWordAt;

QString WordAt(const QVector<Token>& t, int i)
{
    return i >= 0 && i < t.size() && t[i].kind == Kind::Word ? t[i].text : QString();
}

[[noreturn]] void Fail(const QVector<Token>& t, int i, int end, int code, const char* text)
{
    throw OraError::Server(code, QString::fromLatin1(text), i < t.size() ? t[i].pos : end);
}

// "(n)" or "(n, m)" after a type; n may be "*" and m signed. Empty when there is none; more
// than most fail at the parenthesis.
QVector<int> Arguments(const QVector<Token>& t, int& at, int end, bool star, int most)
{
    QVector<int> out;
    const int open = at;
    if (!IsPunct(t, at, "("))
        return out;
    ++at;
    for (;;) {
        int sign = 1;
        if (IsPunct(t, at, "-")) {
            sign = -1;
            ++at;
        }
        if (star && out.isEmpty() && sign > 0 && IsPunct(t, at, "*")) {
            out << 38;
        } else if (at < t.size() && t[at].kind == Kind::Number) {
            bool ok = false;
            const qint64 n = t[at].text.toLongLong(&ok);
            if (!ok)
                Fail(t, at, end, 1727, "numeric precision specifier is out of range (1 to 38)");
            out << int(qBound(qint64(-1000000), sign * n, qint64(1000000)));
        } else {
            Fail(t, at, end, 907, "missing right parenthesis");
        }
        ++at;
        // a length counted in characters or bytes
        if (IsWord(t, at, "CHAR") || IsWord(t, at, "BYTE"))
            ++at;
        if (!IsPunct(t, at, ","))
            break;
        ++at;
    }
    if (!IsPunct(t, at, ")"))
        Fail(t, at, end, 907, "missing right parenthesis");
    ++at;
    if (out.size() > most)
        Fail(t, open, end, 907, "missing right parenthesis");
    return out;
}

void Length(const QVector<Token>& t, int& at, int end, bool needed, int most)
{
    const int open = at;
    const QVector<int> n = Arguments(t, at, end, false, 1);
    if (n.isEmpty()) {
        if (needed)
            Fail(t, open, end, 906, "missing left parenthesis");
        return;
    }
    if (n[0] <= 0)
        Fail(t, open + 1, end, 1723, "zero-length columns are not allowed");
    if (n[0] > most)
        Fail(t, open + 1, end, 910, "specified length too long for its datatype");
}

void Fraction(const QVector<Token>& t, int& at, int end)
{
    const int open = at;
    const QVector<int> n = Arguments(t, at, end, false, 1);
    if (!n.isEmpty() && (n[0] < 0 || n[0] > 9))
        Fail(t, open + 1, end, 30088, "datetime/interval precision is out of range");
}
} // namespace

void EmbeddedDataType::Read(const QVector<Token>& t, int& at, int end, const UserType& userType)
{
    const QString w = WordAt(t, at);
    if (at >= t.size() || !EmbeddedLexer::IsName(t[at]))
        Fail(t, at, end, 902, "invalid datatype");
    const int start = at++;
    const auto take = [&](const char* word) {
        if (!IsWord(t, at, word))
            return false;
        ++at;
        return true;
    };
    if (w == QLatin1String("VARCHAR2") || w == QLatin1String("VARCHAR")) {
        Length(t, at, end, true, 4000);
    } else if (w == QLatin1String("NVARCHAR2")) {
        Length(t, at, end, true, 2000);
    } else if (w == QLatin1String("CHAR") || w == QLatin1String("CHARACTER")) {
        const bool varying = take("VARYING");
        Length(t, at, end, varying, varying ? 4000 : 2000);
    } else if (w == QLatin1String("NCHAR") || w == QLatin1String("NATIONAL")) {
        if (w == QLatin1String("NATIONAL") && !take("CHAR") && !take("CHARACTER"))
            Fail(t, at, end, 902, "invalid datatype");
        const bool varying = take("VARYING");
        Length(t, at, end, varying, varying ? 2000 : 1000);
    } else if (w == QLatin1String("RAW")) {
        Length(t, at, end, true, 2000);
    } else if (w == QLatin1String("UROWID")) {
        Length(t, at, end, false, 4000);
    } else if (w == QLatin1String("NUMBER") || w == QLatin1String("NUMERIC") || w == QLatin1String("DECIMAL")
               || w == QLatin1String("DEC")) {
        const int open = at;
        const QVector<int> n = Arguments(t, at, end, w == QLatin1String("NUMBER"), 2);
        if (!n.isEmpty() && (n[0] < 1 || n[0] > 38))
            Fail(t, open + 1, end, 1727, "numeric precision specifier is out of range (1 to 38)");
        if (n.size() == 2 && (n[1] < -84 || n[1] > 127))
            Fail(t, open + 3, end, 1728, "numeric scale specifier is out of range (-84 to 127)");
    } else if (w == QLatin1String("FLOAT")) {
        const int open = at;
        const QVector<int> n = Arguments(t, at, end, false, 1);
        if (!n.isEmpty() && (n[0] < 1 || n[0] > 126))
            Fail(t, open + 1, end, 1724, "floating point precision is out of range (1 to 126)");
    } else if (w == QLatin1String("TIMESTAMP")) {
        Fraction(t, at, end);
        if (take("WITH")) {
            take("LOCAL");
            if (!take("TIME") || !take("ZONE"))
                Fail(t, at, end, 902, "invalid datatype");
        }
    } else if (w == QLatin1String("INTERVAL")) {
        const bool year = take("YEAR");
        if (!year && !take("DAY"))
            Fail(t, at, end, 902, "invalid datatype");
        Fraction(t, at, end);
        if (!take("TO") || !take(year ? "MONTH" : "SECOND"))
            Fail(t, at, end, 902, "invalid datatype");
        if (!year)
            Fraction(t, at, end);
    } else if (w == QLatin1String("DOUBLE")) {
        if (!take("PRECISION"))
            Fail(t, at, end, 902, "invalid datatype");
    } else if (w == QLatin1String("LONG")) {
        take("RAW");
    } else {
        static const EmbeddedWordSet plain{"INTEGER", "INT", "SMALLINT", "REAL", "BINARY_FLOAT", "BINARY_DOUBLE", "DATE",
                                           "CLOB", "NCLOB", "BLOB", "BFILE", "ROWID", "XMLTYPE"};
        if (plain.contains(w))
            return;
        // A type of a schema, or a REF to one: its owner may go before it.
        int first = start;
        if (w == QLatin1String("REF") && at < t.size() && EmbeddedLexer::IsName(t[at]))
            first = at++;
        QString name = t[first].text;
        if (IsPunct(t, at, ".") && at + 1 < t.size() && EmbeddedLexer::IsName(t[at + 1])) {
            name += u'.' + t[at + 1].text;
            at += 2;
        }
        const bool builtIn = name.startsWith(QLatin1String("SYS.")) && plain.contains(name.mid(4));
        if (!builtIn && (!userType || !userType(name)))
            Fail(t, start, end, 902, "invalid datatype");
    }
}

bool EmbeddedDataType::IsTypeWord(const QString& word)
{
    static const EmbeddedWordSet words{"VARCHAR2", "VARCHAR", "NVARCHAR2", "CHAR", "CHARACTER", "NCHAR", "NATIONAL", "RAW", "UROWID",
                                       "NUMBER", "NUMERIC", "DECIMAL", "DEC", "FLOAT", "TIMESTAMP", "INTERVAL", "DOUBLE", "LONG",
                                       "INTEGER", "INT", "SMALLINT", "REAL", "BINARY_FLOAT", "BINARY_DOUBLE", "DATE", "CLOB",
                                       "NCLOB", "BLOB", "BFILE", "ROWID", "XMLTYPE"};
    return words.contains(word);
}

void EmbeddedDataType::CheckCast(const QString& type, int position)
{
    const QVector<Token> t = EmbeddedLexer::Tokens(type);
    int at = 0;
    try {
        Read(t, at, int(type.size()), nullptr);
    } catch (const OraError& e) {
        throw OraError::Server(e.ServerCode(), e.Description().mid(11),
                               position + qMax(0, e.Position()));
    }
}

void EmbeddedDataType::CheckTable(const QString& ddl, const UserType& userType)
{
    const QVector<Token> t = EmbeddedLexer::Tokens(ddl);
    const int end = int(ddl.size());
    const bool create = IsWord(t, 0, "CREATE");
    if (!create && !IsWord(t, 0, "ALTER"))
        return;
    int at = 1;
    while (at < t.size() && t[at].kind == Kind::Word && t[at].text != QLatin1String("TABLE"))
        ++at;
    if (!IsWord(t, at, "TABLE") || (!create && at != 1))
        return;
    // the table's name, with its owner
    ++at;
    if (create && at < t.size() && t[at].kind == Kind::Number)
        Fail(t, at, end, 903, "invalid table name");
    if (at >= t.size() || !EmbeddedLexer::IsName(t[at]))
        return;
    ++at;
    if (IsPunct(t, at, "."))
        at += 2;
    // The column definitions of a list from t[open]: a name and its type, or a constraint.
    const auto entries = [&](int open, bool modify) {
        QSet<QString> names;
        int i = open + 1;
        if (IsPunct(t, i, ")"))
            Fail(t, i, end, 904, ": invalid identifier");
        for (;;) {
            const int first = i;
            if (i >= t.size())
                return i;
            if (t[i].kind == Kind::Quoted || (t[i].kind == Kind::Word && !kConstraint.contains(t[i].text))) {
                if (names.contains(t[i].text))
                    Fail(t, i, end, 957, "duplicate column name");
                names.insert(t[i].text);
                ++i;
                if (IsPunct(t, i, ",") || IsPunct(t, i, ")")) {
                    if (!modify)
                        Fail(t, i, end, 902, "invalid datatype");
                } else if (!(modify ? kKeepsType : kVirtual).contains(WordAt(t, i))) {
                    Read(t, i, end, userType);
                }
            }
            // the rest of the entry
            int depth = 0;
            for (; i < t.size(); ++i) {
                if (depth == 0 && (IsPunct(t, i, ",") || IsPunct(t, i, ")")))
                    break;
                depth += EmbeddedLexer::Nesting(t[i].text);
            }
            if (i >= t.size() || IsPunct(t, i, ")"))
                return i;
            ++i;
            if (i == first)
                return i;
        }
    };
    if (create) {
        if (at >= t.size())
            Fail(t, at, end, 906, "missing left parenthesis");
        if (!IsPunct(t, at, "("))
            return;
        // The column list of CREATE TABLE ... AS query names columns without types.
        if (IsWord(t, EmbeddedLexer::Closing(t, at) + 1, "AS"))
            return;
        entries(at, false);
        return;
    }
    // ALTER TABLE: each ADD and MODIFY of columns
    for (int depth = 0; at < t.size(); ++at) {
        depth += EmbeddedLexer::Nesting(t[at].text);
        const QString w = WordAt(t, at);
        if (depth != 0 || (w != QLatin1String("ADD") && w != QLatin1String("MODIFY")))
            continue;
        const bool modify = w == QLatin1String("MODIFY");
        if (IsPunct(t, at + 1, "(")) {
            at = entries(at + 1, modify);
            continue;
        }
        static const EmbeddedWordSet other{"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN", "SUPPLEMENTAL", "PARTITION",
                                           "SUBPARTITION", "DEFAULT", "LOB", "NESTED", "VARRAY", "PERIOD"};
        int i = at + 1;
        if (i >= t.size() || other.contains(WordAt(t, i)) || !EmbeddedLexer::IsName(t[i]))
            continue;
        ++i;
        if (i < t.size() && !(modify ? kKeepsType : kVirtual).contains(WordAt(t, i)))
            Read(t, i, end, userType);
        else if (i >= t.size() && !modify)
            Fail(t, i, end, 902, "invalid datatype");
        at = i - 1;
    }
}
