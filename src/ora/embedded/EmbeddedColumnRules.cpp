#include "ora/embedded/EmbeddedColumnRules.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedCursor.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedNumber.h"
#include "ora/embedded/EmbeddedOracleOps.h"
#include "ora/embedded/EmbeddedTableText.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <QVector>

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {
struct Type {
    enum Kind { Other, Number, Text, Char } kind = Other;
    int length = 0;     // of a text, in bytes unless inChars
    bool inChars = false;
    int precision = 0;  // 0: none given
    int scale = 0;
    bool scaleGiven = false;
};
Type Read(const QString& declared)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*([A-Z0-9_ ]+?)\\s*(?:\\(\\s*(\\*|\\d+)\\s*(?:(BYTE|CHAR)\\s*)?(?:,\\s*(-?\\d+)\\s*)?\\))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    Type t;
    const auto m = re.match(declared);
    if (!m.hasMatch())
        return t;
    const QString base = m.captured(1).toUpper().simplified();
    const bool ansi = base == QLatin1String("DEC") || base == QLatin1String("DECIMAL") || base == QLatin1String("NUMERIC");
    if (base == QLatin1String("NUMBER") || ansi) {
        t.kind = Type::Number;
        // DECIMAL and NUMERIC with no precision are integers, as INTEGER is.
        t.precision = m.captured(2) == QLatin1String("*") || (ansi && m.captured(2).isEmpty()) ? 38 : m.captured(2).toInt();
        t.scaleGiven = !m.captured(4).isEmpty() || t.precision > 0;
        t.scale = m.captured(4).toInt();
    } else if (base == QLatin1String("INTEGER") || base == QLatin1String("INT") || base == QLatin1String("SMALLINT")) {
        t.kind = Type::Number;
        t.precision = 38;
        t.scaleGiven = true;
    } else if (base == QLatin1String("FLOAT") || base == QLatin1String("REAL") || base == QLatin1String("DOUBLE PRECISION")) {
        t.kind = Type::Number;
    } else if (base == QLatin1String("VARCHAR2") || base == QLatin1String("VARCHAR") || base == QLatin1String("NVARCHAR2")) {
        t.kind = Type::Text;
        t.length = m.captured(2).toInt();
        t.inChars = base.startsWith(u'N') || m.captured(3).toUpper() == QLatin1String("CHAR");
    } else if (base == QLatin1String("CHAR") || base == QLatin1String("NCHAR") || base == QLatin1String("CHARACTER")) {
        t.kind = Type::Char;
        t.length = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
        t.inChars = base.startsWith(u'N') || m.captured(3).toUpper() == QLatin1String("CHAR");
    }
    return t;
}
// One rule for both: the same type however its text is spelt.
bool Same(const Type& a, const Type& b)
{
    return a.kind == b.kind && a.length == b.length && a.inChars == b.inChars && a.precision == b.precision
           && a.scale == b.scale && a.scaleGiven == b.scaleGiven;
}
QString Text(sqlite3_value* v)
{
    const unsigned char* t = sqlite3_value_text(v);
    return t ? QString::fromUtf8(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v)) : QString();
}
// The declared type a rule is called with, read once per thread: the rules run for every
// column of every row written, with the same few literals.
Type TypeOf(sqlite3_value* declared)
{
    const char* p = reinterpret_cast<const char*>(sqlite3_value_text(declared));
    const int n = sqlite3_value_bytes(declared);
    if (!p)
        p = "";
    // The few types of the rows being written are compared first, before any hashing.
    struct Recent {
        QByteArray text;
        Type type;
    };
    thread_local Recent recent[8];
    thread_local int next = 0;
    for (const Recent& r : recent)
        if (r.text.size() == n && std::memcmp(r.text.constData(), p, size_t(n)) == 0)
            return r.type;
    thread_local QHash<QByteArray, Type> known;
    const auto it = known.constFind(QByteArray::fromRawData(p, n));
    Type t;
    if (it != known.constEnd()) {
        t = *it;
    } else {
        if (known.size() > 1024)
            known.clear();
        t = Read(QString::fromUtf8(p, n));
        known.insert(QByteArray(p, n), t);
    }
    recent[next] = {QByteArray(p, n), t};
    next = (next + 1) % 8;
    return t;
}
void ResultError(sqlite3_context* c, const OraError& e)
{
    const QByteArray b = e.Description().toUtf8();
    sqlite3_result_error(c, b.constData(), b.size());
}
// Characters of UTF-8 text: every byte that does not continue a sequence.
int Utf8Chars(const char* p, int bytes)
{
    int n = 0;
    for (int i = 0; i < bytes; ++i)
        n += (static_cast<unsigned char>(p[i]) & 0xC0) != 0x80;
    return n;
}
int Digits(quint64 v)
{
    int n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}
// The column a value is written to, for ORA-12899: the rule's three name arguments, or its
// name as a folded INSERT keeps it ("OWNER"."TABLE"."COLUMN"); neither where none is known.
struct Column {
    sqlite3_value** args = nullptr;
    const QString* name = nullptr;
    // Where set, a value too large is kept here (the first one only) and passed on: the
    // statement raises it once its other values were made, as the row's trigger would.
    std::optional<OraError>* tooLarge = nullptr;
    bool Known() const { return args || name; }
    QString Name() const
    {
        if (name)
            return *name;
        if (args)
            return QStringLiteral("\"%1\".\"%2\".\"%3\"").arg(Text(args[0]), Text(args[1]), Text(args[2]));
        return QStringLiteral("\"?\"");
    }
};
OraError TooLarge(const Column& column, int size, int length)
{
    return OraError::Server(12899, QStringLiteral("value too large for column %1 (actual: %2, maximum: %3)")
                                       .arg(column.Name()).arg(size).arg(length));
}

// A number the common way a file or a bind writes one ("-12", "3.50", ".5") that a
// NUMBER(p, s) column keeps without rounding, as the full reading would store it: true when
// it gave the result; false sends the value the full way (other forms, rounding, errors).
bool FitPlainNumber(sqlite3_context* c, sqlite3_value* v, const Type& t)
{
    const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const int n = sqlite3_value_bytes(v);
    if (!p || n == 0 || n > 40)
        return false;
    const bool negative = p[0] == '-';
    char digits[48]; // the whole part without its leading zeros, then the fraction
    int whole = 0, fraction = 0;
    bool point = false, anyDigit = false, fractionZero = true;
    for (int i = negative ? 1 : 0; i < n; ++i) {
        const char ch = p[i];
        if (ch == '.' && !point) {
            point = true;
        } else if (ch >= '0' && ch <= '9') {
            anyDigit = true;
            if (point) {
                digits[whole + fraction++] = ch;
                fractionZero = fractionZero && ch == '0';
            } else if (whole > 0 || ch != '0') {
                digits[whole++] = ch;
            }
        } else {
            return false;
        }
    }
    if (!anyDigit || whole + fraction > 15) // past what a double holds for sure
        return false;
    if (t.scaleGiven) {
        const int precision = t.precision > 0 ? t.precision : 38;
        if (t.scale < 0 || fraction > t.scale || whole > precision - t.scale)
            return false;
    }
    if (fractionZero) {
        qint64 value = 0;
        for (int k = 0; k < whole; ++k)
            value = value * 10 + (digits[k] - '0');
        sqlite3_result_int64(c, negative ? -value : value);
        return true;
    }
    // As the full reading converts: the digits and a power of ten, no decimal point for the
    // locale to misread.
    char text[64];
    int at = 0;
    if (negative)
        text[at++] = '-';
    for (int k = 0; k < whole + fraction; ++k)
        text[at++] = digits[k];
    text[at++] = 'e';
    text[at++] = '-';
    if (fraction >= 10)
        text[at++] = char('0' + fraction / 10);
    text[at++] = char('0' + fraction % 10);
    text[at] = '\0';
    sqlite3_result_double(c, std::strtod(text, nullptr));
    return true;
}

// A number the column already keeps as it is: true when nothing needs checking.
bool NumberKept(sqlite3_value* v, const Type& t)
{
    const int type = sqlite3_value_type(v);
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
        return false;
    if (!t.scaleGiven)
        return true;
    const int room = (t.precision > 0 ? t.precision : 38) - t.scale; // digits left of the point
    if (t.scale < 0 || room <= 0)
        return false;
    if (type == SQLITE_INTEGER) {
        const qint64 i = sqlite3_value_int64(v);
        return Digits(i < 0 ? 0ULL - quint64(i) : quint64(i)) <= room;
    }
    // Rounding to the scale moves a double by less than one.
    const double d = std::fabs(sqlite3_value_double(v));
    return std::isfinite(d) && d + 1.0 < std::pow(10.0, room);
}

// The value as the column keeps it; raises the column's error. where names the column for
// ORA-12899 ("DEMO"."T"."C").
void Fit(sqlite3_context* c, sqlite3_value* v, const Type& t, const Column& where, bool check)
{
    if (sqlite3_value_type(v) == SQLITE_NULL || t.kind == Type::Other) {
        if (!check)
            sqlite3_result_value(c, v);
        return;
    }
    if (t.kind == Type::Number) {
        if (check && NumberKept(v, t))
            return;
        if (!check && sqlite3_value_type(v) == SQLITE_INTEGER && NumberKept(v, t)) {
            sqlite3_result_int64(c, sqlite3_value_int64(v));
            return;
        }
        if (!check && sqlite3_value_type(v) == SQLITE_TEXT && FitPlainNumber(c, v, t))
            return;
        // A DATE is no number either.
        if (sqlite3_value_type(v) == SQLITE_TEXT && EmbeddedOracleOps::DateOf(v))
            throw OraError::Server(932, QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"));
        EmbeddedNumber n = *EmbeddedOracleOps::NumberOf(v);
        if (t.scaleGiven)
            n = n.ToColumn(t.precision > 0 ? t.precision : 38, t.scale);
        if (!check)
            EmbeddedOracleOps::ResultNumber(c, n);
        return;
    }
    // Text is measured in its own bytes; any other value (a number, a DATE a function gave)
    // as Oracle prints it in the session's formats.
    QByteArray printed;
    const char* p = nullptr;
    int bytes = 0;
    if (sqlite3_value_type(v) == SQLITE_TEXT && sqlite3_value_subtype(v) != EmbeddedCursor::kDateSubtype) {
        p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        bytes = sqlite3_value_bytes(v);
    } else {
        printed = EmbeddedOracleOps::TextOf(v, c).toUtf8();
        p = printed.constData();
        bytes = int(printed.size());
    }
    const int size = t.inChars ? Utf8Chars(p, bytes) : bytes;
    if (size > t.length) {
        if (where.tooLarge) {
            if (!*where.tooLarge)
                *where.tooLarge = TooLarge(where, size, t.length);
            if (!check)
                sqlite3_result_value(c, v);
            return;
        }
        // The row's trigger refuses it, naming the column.
        if (!check && !where.Known()) {
            sqlite3_result_value(c, v);
            return;
        }
        throw TooLarge(where, size, t.length);
    }
    if (check)
        return;
    if (t.kind == Type::Char && size < t.length) {
        QByteArray padded(p, bytes);
        padded.append(t.length - size, ' ');
        sqlite3_result_text(c, padded.constData(), int(padded.size()), SQLITE_TRANSIENT);
    } else if (printed.isEmpty() && sqlite3_value_subtype(v) == 0) {
        // The value as it came: SQLite copies a bound text only where it must.
        sqlite3_result_value(c, v);
    } else {
        sqlite3_result_text(c, p, bytes, SQLITE_TRANSIENT);
    }
}
void ColumnCheck(sqlite3_context* c, int, sqlite3_value** a)
{
    try {
        Column where;
        where.args = a + 2;
        Fit(c, a[0], TypeOf(a[1]), where, true);
        sqlite3_result_null(c);
    } catch (const OraError& e) {
        ResultError(c, e);
    }
}
void OraFit(sqlite3_context* c, int, sqlite3_value** a)
{
    try {
        Fit(c, a[0], TypeOf(a[1]), Column(), false);
    } catch (const OraError& e) {
        ResultError(c, e);
    }
}

// The INSERTs of a connection whose values apply their table's rules, by their token: the
// names of their columns for ORA-12899. And the rows being made: the first value too large
// of each, raised by its last value. A value's own function may run another such INSERT.
struct FoldedState {
    struct Statement {
        QStringList names;
        QVector<Type> types; // read once, not for every value of every row
    };
    QHash<int, Statement> statements;
    // The statement the last call looked up: the rows of one run call with the same token.
    int lastToken = 0;
    const Statement* last = nullptr;
    const Statement* Find(int token)
    {
        if (last && lastToken == token)
            return last;
        const auto it = statements.constFind(token);
        last = it == statements.constEnd() ? nullptr : &*it;
        lastToken = token;
        return last;
    }
    void Forget(int token)
    {
        statements.remove(token);
        last = nullptr;
    }
    struct Row {
        int token;
        std::optional<OraError> tooLarge;
    };
    std::vector<Row> rows;
    Row* Current(int token)
    {
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if (it->token == token)
                return &*it;
        return nullptr;
    }
};
QMutex foldedLock;
QHash<sqlite3*, FoldedState*> foldedStates;
FoldedState* FoldedOf(sqlite3* db)
{
    QMutexLocker lock(&foldedLock);
    return foldedStates.value(db);
}

enum RuleFlags { kFits = 1, kFirst = 2, kLast = 4 };
// tvk_column_rule(value, type, token, k, flags): ora_fit's value (kFits) or the value as it
// is, with the check of the column's rule. kFirst: the first of the row's values in the
// table's order, which SQLite makes them in; kLast: the last, which raises a value too large.
void ColumnRule(sqlite3_context* c, int, sqlite3_value** a)
{
    auto* state = static_cast<FoldedState*>(sqlite3_user_data(c));
    const int token = sqlite3_value_int(a[2]);
    const int k = sqlite3_value_int(a[3]);
    const int flags = sqlite3_value_int(a[4]);
    try {
        const FoldedState::Statement* known = state->Find(token);
        if (!known || k < 0 || k >= known->names.size()) {
            // Prepared with the table's triggers, which check the row.
            if (flags & kFits)
                Fit(c, a[0], TypeOf(a[1]), Column(), false);
            else
                sqlite3_result_value(c, a[0]);
            return;
        }
        const Type& t = known->types[k];
        if (flags & kFirst) {
            state->rows.push_back({token, std::nullopt});
            // A row that failed before its last value leaves its entry behind.
            if (state->rows.size() > 32)
                state->rows.erase(state->rows.begin());
        }
        FoldedState::Row* row = state->Current(token);
        Column where;
        where.name = &known->names[k];
        where.tooLarge = row ? &row->tooLarge : nullptr;
        Fit(c, a[0], t, where, !(flags & kFits));
        if (!(flags & kFits))
            sqlite3_result_value(c, a[0]);
        if ((flags & kLast) && row) {
            std::optional<OraError> tooLarge = std::move(row->tooLarge);
            state->rows.erase(state->rows.begin() + (row - state->rows.data()), state->rows.end());
            if (tooLarge)
                ResultError(c, *tooLarge);
        }
    } catch (const OraError& e) {
        ResultError(c, e);
    }
}
void DropFolded(void* p)
{
    auto* state = static_cast<FoldedState*>(p);
    {
        QMutexLocker lock(&foldedLock);
        for (auto it = foldedStates.begin(); it != foldedStates.end();) {
            if (it.value() == state)
                it = foldedStates.erase(it);
            else
                ++it;
        }
    }
    delete state;
}

QString Ident(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
}
QString Literal(const QString& s)
{
    return u'\'' + QString(s).replace(u'\'', QLatin1String("''")) + u'\'';
}
QVector<QStringList> Rows(sqlite3* db, const QString& sql)
{
    QVector<QStringList> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            out << row;
        }
    }
    sqlite3_finalize(st);
    return out;
}
} // namespace

namespace {
void KeyNameFunction(sqlite3_context* c, int, sqlite3_value** a)
{
    const QByteArray b = EmbeddedColumnRules::KeyName(Text(a[0]), sqlite3_value_int64(a[1]), Text(a[2])).toUtf8();
    sqlite3_result_text(c, b.constData(), b.size(), SQLITE_TRANSIENT);
}
void ForeignKeyNameFunction(sqlite3_context* c, int, sqlite3_value** a)
{
    const QByteArray b = EmbeddedColumnRules::ForeignKeyName(Text(a[0]), sqlite3_value_int64(a[1]), sqlite3_value_int(a[2]),
                                                             sqlite3_value_int(a[3])).toUtf8();
    sqlite3_result_text(c, b.constData(), b.size(), SQLITE_TRANSIENT);
}
void ForeignKeyPartFunction(sqlite3_context* c, int, sqlite3_value** a)
{
    const QByteArray b = EmbeddedColumnRules::ForeignKeyPart(Text(a[0]), sqlite3_value_int(a[1]), sqlite3_value_int(a[2]), Text(a[3]))
                             .toUtf8();
    sqlite3_result_text(c, b.constData(), b.size(), SQLITE_TRANSIENT);
}
void NotNullNameFunction(sqlite3_context* c, int, sqlite3_value** a)
{
    const QString name = EmbeddedColumnRules::NotNullName(Text(a[0]), Text(a[1]));
    if (name.isEmpty()) {
        sqlite3_result_null(c);
        return;
    }
    const QByteArray b = name.toUtf8();
    sqlite3_result_text(c, b.constData(), b.size(), SQLITE_TRANSIENT);
}
void NamesColumnFunction(sqlite3_context* c, int, sqlite3_value** a)
{
    sqlite3_result_int(c, EmbeddedColumnRules::NamesColumn(Text(a[0]), Text(a[1])) ? 1 : 0);
}
bool IsColumn(const EmbeddedLexer::Token& t, const QString& column)
{
    return (t.kind == EmbeddedLexer::Kind::Word && t.text == column.toUpper())
        || (t.kind == EmbeddedLexer::Kind::Quoted && t.text == column);
}
} // namespace

namespace {
// A column's DEFAULT as written: the engine keeps a fitted one as ora_fit(value, 'type').
void DefaultTextFunction(sqlite3_context* c, int, sqlite3_value** a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) {
        sqlite3_result_null(c);
        return;
    }
    // Without the parentheses around the whole text, as the engine shows a default.
    const auto bare = [](const QString& s) {
        if (!s.startsWith(u'(') || !s.endsWith(u')'))
            return s;
        int depth = 0;
        for (int i = 0; i < s.size(); ++i) {
            depth += s[i] == u'(' ? 1 : s[i] == u')' ? -1 : 0;
            if (depth == 0 && i + 1 < s.size())
                return s;
        }
        return s.mid(1, s.size() - 2);
    };
    QString s = bare(Text(a[0]));
    // An identity column's default: its sequence's NEXTVAL, as the server shows it.
    static const QRegularExpression identity(QStringLiteral("^tvk_identity\\('([^']*)', '([^']*)'\\)$"));
    if (const auto m = identity.match(s); m.hasMatch()) {
        const QByteArray b = QStringLiteral("\"%1\".\"%2\".nextval").arg(m.captured(1), m.captured(2)).toUtf8();
        sqlite3_result_text(c, b.constData(), b.size(), SQLITE_TRANSIENT);
        return;
    }
    const int comma = s.lastIndexOf(QLatin1String(", '"));
    if (s.startsWith(QLatin1String("ora_fit(")) && s.endsWith(QLatin1String("')")) && comma > 0)
        s = bare(s.mid(8, comma - 8));
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(c, b.constData(), b.size(), SQLITE_TRANSIENT);
}
} // namespace

void EmbeddedColumnRules::Register(sqlite3* db)
{
    sqlite3_create_function_v2(db, "tvk_not_null_name", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, NotNullNameFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tvk_names_column", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, NamesColumnFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tvk_default_text", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, DefaultTextFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tvk_fk_name", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, ForeignKeyNameFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tvk_fk_part", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, ForeignKeyPartFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tvk_key_name", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, KeyNameFunction, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "tvk_column_check", 5, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, ColumnCheck, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_fit", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, OraFit, nullptr, nullptr, nullptr);
    // Not deterministic: a call on a literal must run with its row, in its place.
    auto* state = new FoldedState;
    {
        QMutexLocker lock(&foldedLock);
        foldedStates.insert(db, state);
    }
    sqlite3_create_function_v2(db, "tvk_column_rule", 5, SQLITE_UTF8, state, ColumnRule, nullptr, nullptr, DropFolded);
}

bool EmbeddedColumnRules::Checked(const QString& declared)
{
    return Read(declared).kind != Type::Other;
}

void EmbeddedColumnRules::Unfold(sqlite3* db, int token)
{
    if (FoldedState* state = FoldedOf(db))
        state->Forget(token);
}

bool EmbeddedColumnRules::Folded(sqlite3* db, const QString& database, const QString& table, int token,
                                 const QStringList& columns, const QStringList& types)
{
    FoldedState* state = FoldedOf(db);
    if (!state)
        return false;
    state->Forget(token);
    if (state->statements.size() > 4096)
        state->statements.clear();
    // The table's triggers: its rules' alone, and the INSERT one of nothing but column checks.
    const QByteArray q = "SELECT name, sql FROM " + Ident(database).toUtf8()
                         + ".sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE"
                           " UNION ALL SELECT name, sql FROM temp.sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, q.constData(), int(q.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    const QByteArray t = table.toUtf8();
    sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    QString insertTrigger;
    bool others = false;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        const QString prefix = QStringLiteral("tvk$rules$");
        if (name.startsWith(prefix, Qt::CaseInsensitive) && name.endsWith(QLatin1String("$INSERT"), Qt::CaseInsensitive))
            insertTrigger = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        else if (!(name.startsWith(prefix, Qt::CaseInsensitive) && name.endsWith(QLatin1String("$UPDATE"), Qt::CaseInsensitive)))
            others = true;
    }
    sqlite3_finalize(st);
    if (others || insertTrigger.isEmpty())
        return false;
    const int begin = insertTrigger.indexOf(QLatin1String(" BEGIN SELECT "));
    if (begin < 0 || !insertTrigger.endsWith(QLatin1String("; END")))
        return false;
    const QString body = insertTrigger.mid(begin + 14, insertTrigger.size() - begin - 14 - 5);
    static const QRegularExpression check(QStringLiteral(
        "tvk_column_check\\(NEW\\.\"((?:[^\"]|\"\")*)\", '((?:[^']|'')*)', '((?:[^']|'')*)', '((?:[^']|'')*)', '((?:[^']|'')*)'\\)"));
    QStringList names(columns.size());
    QStringList seen;
    int at = 0;
    for (auto it = check.globalMatch(body); it.hasNext();) {
        const auto m = it.next();
        // Nothing between the checks but their commas.
        if (m.capturedStart() != at)
            return false;
        at = int(m.capturedEnd());
        if (at < body.size()) {
            if (!body.mid(at).startsWith(QLatin1String(", ")))
                return false;
            at += 2;
        }
        const auto unquote = [&](int n, QChar q) { return m.captured(n).replace(QString(2, q), QString(q)); };
        const QString column = unquote(1, u'"');
        int k = -1;
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
                k = i;
        if (k < 0 || !names[k].isEmpty() || !Same(Read(types[k]), Read(unquote(2, u'\''))))
            return false;
        names[k] = QStringLiteral("\"%1\".\"%2\".\"%3\"").arg(unquote(3, u'\''), unquote(4, u'\''), unquote(5, u'\''));
    }
    if (at != body.size())
        return false;
    for (const QString& n : names)
        if (n.isEmpty())
            return false;
    FoldedState::Statement folded{names, {}};
    for (const QString& type : types)
        folded.types << Read(type);
    state->statements.insert(token, folded);
    state->last = nullptr;
    return true;
}

bool EmbeddedColumnRules::Fits(const QString& declared)
{
    // The catalogue declares the same few types over and over: each is read once per thread.
    thread_local QHash<QString, bool> known;
    const auto it = known.constFind(declared);
    if (it != known.constEnd())
        return *it;
    const Type t = Read(declared);
    // Any NUMBER: its affinity would make a long number's text a double.
    const bool fits = t.kind == Type::Number || t.kind == Type::Char;
    if (known.size() < 1024)
        known.insert(declared, fits);
    return fits;
}

bool EmbeddedColumnRules::IsVaryingText(const QString& declared)
{
    return Read(declared).kind == Type::Text;
}

namespace {
// The table texts the dictionary reads, each read once: its views name every key of every table.
const EmbeddedTableText* ReadText(const QString& tableSql)
{
    thread_local QHash<QString, std::optional<EmbeddedTableText>> known;
    auto it = known.find(tableSql);
    if (it == known.end()) {
        if (known.size() > 256)
            known.clear();
        it = known.insert(tableSql, EmbeddedTableText::Read(tableSql));
    }
    return it->has_value() ? &**it : nullptr;
}
} // namespace

QString EmbeddedColumnRules::KeyName(const QString& tableSql, qint64 tableRowId, const QString& index)
{
    static const QRegularExpression automatic(QStringLiteral("^sqlite_autoindex_.*_(\\d+)$"));
    const auto a = automatic.match(index);
    if (!index.isEmpty() && !a.hasMatch())
        return index.toUpper();
    const int n = index.isEmpty() ? 1 : a.captured(1).toInt();
    // The keys in the order the text declares them, which is the order SQLite numbers their indexes.
    if (const EmbeddedTableText* text = ReadText(tableSql)) {
        const QVector<int> keys = text->IndexedKeys();
        if (n >= 1 && n <= keys.size() && !text->Constraints()[keys[n - 1]].name.isEmpty())
            return text->Constraints()[keys[n - 1]].name;
    }
    return EmbeddedTableText::GeneratedKeyName(tableRowId, n);
}

QString EmbeddedColumnRules::ForeignKeyName(const QString& tableSql, qint64 tableRowId, int id, int count)
{
    const int n = count - 1 - id; // from 0, in the order declared
    if (const EmbeddedTableText* text = ReadText(tableSql)) {
        const QVector<int> keys = text->ForeignKeys();
        if (n >= 0 && n < keys.size() && !text->Constraints()[keys[n]].name.isEmpty())
            return text->Constraints()[keys[n]].name;
    }
    return EmbeddedTableText::GeneratedForeignKeyName(tableRowId, id);
}

QString EmbeddedColumnRules::ForeignKeyPart(const QString& tableSql, int id, int count, const QString& part)
{
    const int n = count - 1 - id;
    const EmbeddedTableText* text = ReadText(tableSql);
    const QVector<int> keys = text ? text->ForeignKeys() : QVector<int>();
    if (n < 0 || n >= keys.size())
        return QString();
    const EmbeddedTableText::Constraint& c = text->Constraints()[keys[n]];
    if (part == QLatin1String("DEFERRABLE"))
        return c.deferrable ? QStringLiteral("DEFERRABLE") : QStringLiteral("NOT DEFERRABLE");
    if (part == QLatin1String("DEFERRED"))
        return c.deferrable && c.deferred ? QStringLiteral("DEFERRED") : QStringLiteral("IMMEDIATE");
    return QString();
}

QString EmbeddedColumnRules::NotNullName(const QString& tableSql, const QString& column)
{
    const QVector<EmbeddedLexer::Token> t = EmbeddedLexer::Tokens(tableSql);
    int depth = 0;
    bool inColumn = false; // within the column's definition
    for (int i = 0; i < t.size(); ++i) {
        const int before = depth;
        depth += EmbeddedLexer::Nesting(t[i].text);
        if (t[i].kind == EmbeddedLexer::Kind::Punct && before == 1 && (t[i].text == QLatin1String(",") || depth == 0)) {
            inColumn = false;
            continue;
        }
        if (before == 1 && i > 0 && (t[i - 1].text == QLatin1String("(") || t[i - 1].text == QLatin1String(",")) && depth == 1
            && t[i - 1].kind == EmbeddedLexer::Kind::Punct)
            inColumn = IsColumn(t[i], column);
        if (inColumn && depth == 1 && EmbeddedLexer::Is(t[i], "CONSTRAINT") && i + 3 < t.size()
            && EmbeddedLexer::Is(t[i + 2], "NOT") && EmbeddedLexer::Is(t[i + 3], "NULL"))
            return t[i + 1].text;
    }
    return QString();
}

bool EmbeddedColumnRules::NamesColumn(const QString& condition, const QString& column)
{
    for (const EmbeddedLexer::Token& t : EmbeddedLexer::Tokens(condition))
        if (IsColumn(t, column))
            return true;
    return false;
}

namespace {
QStringList TableRow(sqlite3* db, const QString& schema, const QString& table)
{
    return Rows(db, QStringLiteral("SELECT name, sql, rowid FROM %1.sqlite_master WHERE type = 'table' AND upper(name) = %2")
                        .arg(schema, Literal(table.toUpper()))).value(0);
}

QString RulesTrigger(const QString& schema, const QString& tableName, const char* event)
{
    return QStringLiteral("%1.%2").arg(schema, Ident(QStringLiteral("tvk$rules$%1$%2").arg(tableName, QLatin1String(event))));
}
} // namespace

void EmbeddedColumnRules::Remove(sqlite3* db, const QString& database, const QString& table)
{
    const QString schema = Ident(database);
    const QString tableName = TableRow(db, schema, table).value(0);
    if (tableName.isEmpty())
        return;
    for (const char* event : {"INSERT", "UPDATE"})
        sqlite3_exec(db, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(RulesTrigger(schema, tableName, event)).toUtf8().constData(),
                     nullptr, nullptr, nullptr);
}

void EmbeddedColumnRules::Install(sqlite3* db, const QString& database, const QString& owner, const QString& table)
{
    const QString schema = Ident(database);
    const QStringList master = TableRow(db, schema, table);
    const QString tableName = master.value(0);
    if (tableName.isEmpty())
        return;
    const QString upperTable = tableName.toUpper();
    QStringList checks;     // the column rules, one call each
    QStringList conditions; // RAISE statements
    QStringList columns;    // every column, for UPDATE OF
    for (const QStringList& col : Rows(db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(%1, %2)")
                                               .arg(Literal(tableName), Literal(database)))) {
        const QString name = col[0];
        columns << Ident(name);
        if (Read(col[1]).kind != Type::Other)
            checks << QStringLiteral("tvk_column_check(NEW.%1, %2, %3, %4, %5)")
                          .arg(Ident(name), Literal(col[1]), Literal(owner), Literal(upperTable), Literal(name.toUpper()));
        if (col[2].toInt() > 0)
            conditions << QStringLiteral("SELECT RAISE(ABORT, %1) WHERE NEW.%2 IS NULL;")
                              .arg(Literal(QStringLiteral("ORA-01400: cannot insert NULL into (\"%1\".\"%2\".\"%3\")")
                                               .arg(owner, upperTable, name.toUpper())),
                                   Ident(name));
    }
    // Unique keys of more than one column: a row with some NULLs is a duplicate of one with
    // the same values in the other columns and NULLs in the same places.
    for (const QStringList& index : Rows(db, QStringLiteral("SELECT name FROM pragma_index_list(%1, %2) WHERE \"unique\" = 1"
                                                            " AND origin IN ('u', 'pk')").arg(Literal(tableName), Literal(database)))) {
        const auto keyColumns = Rows(db, QStringLiteral("SELECT name FROM pragma_index_info(%1, %2) ORDER BY seqno")
                                             .arg(Literal(index[0]), Literal(database)));
        if (keyColumns.size() < 2)
            continue;
        QStringList same, someNull, someValue;
        for (const QStringList& k : keyColumns) {
            same << QStringLiteral("%1 IS NEW.%1").arg(Ident(k[0]));
            someNull << QStringLiteral("NEW.%1 IS NULL").arg(Ident(k[0]));
            someValue << QStringLiteral("NEW.%1 IS NOT NULL").arg(Ident(k[0]));
        }
        const QString name = KeyName(master.value(1), master.value(2).toLongLong(), index[0]);
        conditions << QStringLiteral("SELECT RAISE(ABORT, %1) WHERE (%2) AND (%3) AND EXISTS (SELECT 1 FROM %4 WHERE %5 AND rowid IS NOT NEW.rowid);")
                          .arg(Literal(QStringLiteral("ORA-00001: unique constraint (%1.%2) violated")
                                           .arg(owner, name)),
                               someNull.join(QStringLiteral(" OR ")), someValue.join(QStringLiteral(" OR ")), Ident(tableName),
                               same.join(QStringLiteral(" AND ")));
    }
    QString body;
    if (!checks.isEmpty())
        body += QStringLiteral("SELECT ") + checks.join(QStringLiteral(", ")) + u';';
    body += conditions.join(u' ');
    for (const char* event : {"INSERT", "UPDATE"}) {
        const QString trigger = RulesTrigger(schema, tableName, event);
        sqlite3_exec(db, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger).toUtf8().constData(), nullptr, nullptr, nullptr);
        if (body.isEmpty())
            continue;
        const QString sql = QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN %4 END")
                                .arg(trigger, QLatin1String(event), Ident(tableName), body);
        sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    }
}
