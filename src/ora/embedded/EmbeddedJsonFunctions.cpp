#include "ora/embedded/EmbeddedJsonFunctions.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedJsonDocument.h"
#include "ora/embedded/EmbeddedJsonDot.h"
#include "ora/embedded/EmbeddedJsonPath.h"
#include "ora/embedded/EmbeddedJsonTable.h"
#include "ora/embedded/EmbeddedNumber.h"
#include "ora/embedded/EmbeddedOracleOps.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <optional>

namespace {
namespace jsonfn {
using Node = EmbeddedJsonDocument::Node;

void ResultError(sqlite3_context* c, const OraError& e)
{
    const QByteArray b = e.Description().toUtf8();
    sqlite3_result_error(c, b.constData(), b.size());
}

void ResultText(sqlite3_context* c, const QString& text)
{
    const QByteArray b = text.toUtf8();
    sqlite3_result_text(c, b.constData(), b.size(), SQLITE_TRANSIENT);
}

QString Arg(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)));
}

OraError SyntaxError()
{
    return OraError::Server(40441, QStringLiteral("JSON syntax error"));
}

OraError NoValue()
{
    return OraError::Server(40462, QStringLiteral("JSON_VALUE evaluated to no value"));
}

// The length a RETURNING VARCHAR2(n) allows.
int MaxLength(const QString& type)
{
    static const QRegularExpression sized(QStringLiteral("\\((\\d+)\\)"));
    const auto m = sized.match(type);
    return m.hasMatch() ? m.captured(1).toInt() : 4000;
}

OraError TooLarge(int max)
{
    return OraError::Server(40478, QStringLiteral("output value too large (maximum: %1)").arg(max));
}

// The document of a call: nothing for NULL (the call gives NULL), ORA-40441 for a text that
// is no JSON.
std::optional<Node> Document(sqlite3_context* c, sqlite3_value* v, bool* isNull)
{
    *isNull = sqlite3_value_type(v) == SQLITE_NULL;
    if (*isNull)
        return std::nullopt;
    auto doc = EmbeddedJsonDocument::Read(sqlite3_context_db_handle(c), EmbeddedOracleOps::TextOf(v));
    if (!doc)
        throw SyntaxError();
    return doc;
}

// JSON_VALUE: the one scalar the path selects, as the RETURNING type.
void Value(sqlite3_context* c, int, sqlite3_value** a)
{
    const QString type = Arg(a[2]), onError = Arg(a[3]);
    QString onEmpty = Arg(a[5]);
    sqlite3_value* emptyDefault = a[6];
    if (onEmpty.isEmpty()) {
        // Without ON EMPTY, no value is an error the ON ERROR clause answers.
        onEmpty = onError;
        emptyDefault = a[4];
    }
    const auto behave = [&](const QString& mode, sqlite3_value* fallback, const OraError& e) {
        if (mode == QLatin1String("ERROR"))
            ResultError(c, e);
        else if (mode == QLatin1String("DEFAULT"))
            sqlite3_result_value(c, fallback);
        else
            sqlite3_result_null(c);
    };
    try {
        bool isNull = false;
        std::optional<Node> doc;
        try {
            doc = Document(c, a[0], &isNull);
        } catch (const OraError& e) {
            return behave(onError, a[4], e);
        }
        if (isNull)
            return sqlite3_result_null(c);
        const auto items = EmbeddedJsonPath(Arg(a[1])).Select(*doc);
        if (items.isEmpty())
            return behave(onEmpty, emptyDefault, NoValue());
        if (items.size() > 1)
            return behave(onError, a[4], OraError::Server(40470, QStringLiteral("JSON_VALUE evaluated to multiple values")));
        const Node& n = *items.front();
        if (!n.IsScalar())
            return behave(onError, a[4], OraError::Server(40456, QStringLiteral("JSON_VALUE evaluated to non-scalar value")));
        if (n.kind == Node::Kind::Null)
            return sqlite3_result_null(c);
        if (type == QLatin1String("NUMBER")) {
            const auto number = n.kind == Node::Kind::Number || n.kind == Node::Kind::String ? EmbeddedNumber::Parse(n.text) : std::nullopt;
            if (!number)
                return behave(onError, a[4], OraError::Server(1722, QStringLiteral("invalid number")));
            return EmbeddedOracleOps::ResultNumber(c, *number);
        }
        const QString text = n.kind == Node::Kind::True ? QStringLiteral("true") : n.kind == Node::Kind::False ? QStringLiteral("false") : n.text;
        if (text.isEmpty())
            return sqlite3_result_null(c);
        if (text.size() > MaxLength(type))
            return behave(onError, a[4], TooLarge(MaxLength(type)));
        ResultText(c, text);
    } catch (const OraError& e) {
        ResultError(c, e);
    }
}

// JSON_QUERY: the object or array the path selects, or all it selects in an array wrapper.
void Query(sqlite3_context* c, int, sqlite3_value** a)
{
    const QString type = Arg(a[2]), wrapper = Arg(a[3]), onError = Arg(a[4]);
    const QString onEmpty = Arg(a[5]).isEmpty() ? onError : Arg(a[5]);
    const auto behave = [&](const QString& mode, const OraError& e) {
        if (mode == QLatin1String("ERROR"))
            ResultError(c, e);
        else if (mode == QLatin1String("EMPTY"))
            ResultText(c, QStringLiteral("[]"));
        else if (mode == QLatin1String("EMPTYOBJECT"))
            ResultText(c, QStringLiteral("{}"));
        else
            sqlite3_result_null(c);
    };
    try {
        bool isNull = false;
        std::optional<Node> doc;
        try {
            doc = Document(c, a[0], &isNull);
        } catch (const OraError& e) {
            return behave(onError, e);
        }
        if (isNull)
            return sqlite3_result_null(c);
        const auto items = EmbeddedJsonPath(Arg(a[1])).Select(*doc);
        if (items.isEmpty())
            return behave(onEmpty, NoValue());
        QString text;
        const bool single = items.size() == 1 && !items.front()->IsScalar();
        if (wrapper.isEmpty() || (wrapper == QLatin1String("C") && single)) {
            if (!single)
                return behave(onError, OraError::Server(40480, QStringLiteral("result cannot be returned without array wrapper")));
            text = EmbeddedJsonDocument::Write(*items.front());
        } else {
            text = EmbeddedJsonDocument::WriteWrapped(items);
        }
        if (text.size() > MaxLength(type))
            return behave(onError, TooLarge(MaxLength(type)));
        ResultText(c, text);
    } catch (const OraError& e) {
        ResultError(c, e);
    }
}

// JSON_EXISTS: whether the path selects anything; unknown for NULL.
void Exists(sqlite3_context* c, int, sqlite3_value** a)
{
    const QString onError = Arg(a[2]);
    try {
        bool isNull = false;
        std::optional<Node> doc;
        try {
            doc = Document(c, a[0], &isNull);
        } catch (const OraError& e) {
            if (onError == QLatin1String("ERROR"))
                return ResultError(c, e);
            return sqlite3_result_int(c, onError == QLatin1String("TRUE") ? 1 : 0);
        }
        if (isNull)
            return sqlite3_result_null(c); // unknown, as NOT JSON_EXISTS of it is too
        sqlite3_result_int(c, EmbeddedJsonPath(Arg(a[1])).Select(*doc).isEmpty() ? 0 : 1);
    } catch (const OraError& e) {
        ResultError(c, e);
    }
}

// IS [NOT] JSON [WITH UNIQUE KEYS]: NULL for NULL.
void IsJson(sqlite3_context* c, int, sqlite3_value** a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_NULL)
        return sqlite3_result_null(c);
    const QString flags = Arg(a[1]);
    const auto doc = EmbeddedJsonDocument::Read(sqlite3_context_db_handle(c), EmbeddedOracleOps::TextOf(a[0]));
    const bool json = doc && !(flags.contains(QLatin1Char('U')) && EmbeddedJsonDocument::HasDuplicateKeys(*doc));
    sqlite3_result_int(c, json != flags.contains(QLatin1Char('N')) ? 1 : 0);
}

// A SQL value as the JSON a generation function writes of it; nothing for NULL.
std::optional<QString> Member(sqlite3_context* c, sqlite3_value* v, bool json)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return EmbeddedJsonDocument::NumberText(EmbeddedOracleOps::NumberOf(v)->ToString());
    case SQLITE_BLOB:
        if (const auto n = EmbeddedOracleOps::StoredNumber(sqlite3_value_blob(v), sqlite3_value_bytes(v)))
            return EmbeddedJsonDocument::NumberText(n->ToString());
        break;
    default:
        break;
    }
    const QString text = EmbeddedOracleOps::TextOf(v);
    if (!json)
        return EmbeddedJsonDocument::Quote(text);
    // FORMAT JSON: the text must be JSON itself, a scalar too.
    const auto doc = EmbeddedJsonDocument::Read(sqlite3_context_db_handle(c), QLatin1Char('[') + text + QLatin1Char(']'));
    if (!doc || doc->items.size() != 1)
        throw SyntaxError();
    return EmbeddedJsonDocument::Write(doc->items.front());
}

void Generate(sqlite3_context* c, int argc, sqlite3_value** a, bool object)
{
    try {
        const bool absent = !Arg(a[0]).isEmpty();
        QStringList parts;
        const int step = object ? 3 : 2;
        for (int i = 1; i + step - 1 < argc; i += step) {
            const auto value = Member(c, a[i + step - 2], !Arg(a[i + step - 1]).isEmpty());
            if (!value && absent)
                continue;
            const QString written = value ? *value : QStringLiteral("null");
            parts << (object ? EmbeddedJsonDocument::Quote(EmbeddedOracleOps::TextOf(a[i])) + QLatin1Char(':') + written : written);
        }
        const QString text = object ? QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}')
                                    : QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
        ResultText(c, text);
    } catch (const OraError& e) {
        ResultError(c, e);
    }
}

// An aggregate's member: the value as JSON (NULL to leave it out); a key with it for an object.
void AggregateMember(sqlite3_context* c, sqlite3_value** a, sqlite3_value* key)
{
    try {
        const auto value = Member(c, a[0], !Arg(a[1]).isEmpty());
        if (!value && !Arg(a[2]).isEmpty())
            return sqlite3_result_null(c);
        const QString written = value ? *value : QStringLiteral("null");
        ResultText(c, key ? EmbeddedJsonDocument::Quote(EmbeddedOracleOps::TextOf(key)) + QLatin1Char(':') + written : written);
    } catch (const OraError& e) {
        ResultError(c, e);
    }
}

void ArrayMember(sqlite3_context* c, int, sqlite3_value** a)
{
    AggregateMember(c, a, nullptr);
}

void ObjectMember(sqlite3_context* c, int, sqlite3_value** a)
{
    AggregateMember(c, a + 1, a[0]);
}

// The members an aggregate joined, inside the brackets; NULL for no rows.
void Wrap(sqlite3_context* c, int, sqlite3_value** a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_NULL)
        return sqlite3_result_null(c);
    const bool object = Arg(a[1]) == QLatin1String("{");
    ResultText(c, QLatin1String(object ? "{" : "[") + EmbeddedOracleOps::TextOf(a[0]) + QLatin1String(object ? "}" : "]"));
}

// A DATE a generation function writes: ISO 8601, "2024-01-15T00:00:00", whatever the
// session's date format.
void IsoDate(sqlite3_context* c, int, sqlite3_value** a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_NULL)
        return sqlite3_result_null(c);
    const auto d = EmbeddedOracleOps::DateOf(a[0]);
    if (!d)
        return sqlite3_result_value(c, a[0]);
    ResultText(c, d->toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")));
}

void Object(sqlite3_context* c, int argc, sqlite3_value** a)
{
    Generate(c, argc, a, true);
}

void Array(sqlite3_context* c, int argc, sqlite3_value** a)
{
    Generate(c, argc, a, false);
}
} // namespace jsonfn
} // namespace

void EmbeddedJsonFunctions::Register(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "tvk_json_value", 7, flags, nullptr, jsonfn::Value, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tvk_json_query", 6, flags, nullptr, jsonfn::Query, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tvk_json_exists", 3, flags, nullptr, jsonfn::Exists, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tvk_is_json", 2, flags, nullptr, jsonfn::IsJson, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tvk_json_object", -1, flags, nullptr, jsonfn::Object, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tvk_json_member", 3, flags, nullptr, jsonfn::ArrayMember, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tvk_json_pair", 4, flags, nullptr, jsonfn::ObjectMember, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tvk_json_wrap", 2, flags, nullptr, jsonfn::Wrap, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tvk_json_array", -1, flags, nullptr, jsonfn::Array, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tvk_json_date", 1, flags, nullptr, jsonfn::IsoDate, nullptr, nullptr, nullptr);
    EmbeddedJsonTable::Register(db);
    EmbeddedJsonDot::Register(db);
}
