#include "ora/embedded/EmbeddedTextLimit.h"

#include "ora/embedded/EmbeddedFunctionValues.h"
#include "ora/embedded/EmbeddedOracleOps.h"

#include <sqlite3.h>

namespace {
using V = EmbeddedFunctionValues;
using Type = EmbeddedSqlTree::Type;

void ResultBytes(sqlite3_context* c, const QByteArray& b)
{
    sqlite3_result_text(c, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

template <bool limited>
void Concat(sqlite3_context* c, int, sqlite3_value** a)
{
    const QByteArray b = (EmbeddedOracleOps::TextOf(a[0], c) + EmbeddedOracleOps::TextOf(a[1], c)).toUtf8();
    if (b.isEmpty()) {
        sqlite3_result_null(c); // Oracle keeps the empty text as NULL
        return;
    }
    if (limited && b.size() > EmbeddedTextLimit::kBytes) {
        sqlite3_result_error(c, "ORA-01489: result of string concatenation is too long", -1);
        return;
    }
    ResultBytes(c, b);
}

template <bool left, bool limited>
void Pad(sqlite3_context* c, int n, sqlite3_value** a)
{
    if (V::IsNull(a[0]) || V::IsNull(a[1])) {
        sqlite3_result_null(c);
        return;
    }
    const QString s = V::Text(a[0]);
    const int len = sqlite3_value_int(a[1]);
    const QString fill = n > 2 ? V::Text(a[2]) : QStringLiteral(" ");
    if (len <= 0 || fill.isEmpty()) {
        sqlite3_result_null(c);
        return;
    }
    QString out;
    if (s.size() >= len) {
        out = s.left(len);
    } else {
        // Past the limit nothing more would be kept: pad no further than it.
        const int want = limited ? qMin(len, s.size() + EmbeddedTextLimit::kBytes) : len;
        QString pad;
        while (pad.size() < want - s.size())
            pad += fill;
        pad.truncate(want - s.size());
        out = left ? pad + s : s + pad;
    }
    const QByteArray b = out.toUtf8();
    ResultBytes(c, limited ? EmbeddedTextLimit::Clipped(b) : b);
}

void Define(sqlite3* db, const char* name, int n, void (*f)(sqlite3_context*, int, sqlite3_value**))
{
    sqlite3_create_function_v2(db, name, n, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f, nullptr, nullptr, nullptr);
}
} // namespace

void EmbeddedTextLimit::Register(sqlite3* db)
{
    Define(db, "ora_concat", 2, Concat<true>);
    Define(db, "concat", 2, Concat<true>);
    Define(db, "ora_concat_lob", 2, Concat<false>);
    for (int n : {2, 3}) {
        Define(db, "lpad", n, Pad<true, true>);
        Define(db, "rpad", n, Pad<false, true>);
        Define(db, "tvk_lpad_lob", n, Pad<true, false>);
        Define(db, "tvk_rpad_lob", n, Pad<false, false>);
    }
}

bool EmbeddedTextLimit::Limited(const EmbeddedSqlTree::Expr& e, int operands)
{
    for (int i = 0; i < qMin(operands, int(e.args.size())); ++i) {
        const Type t = e.args[i]->type;
        if (t == Type::Unknown || t == Type::Clob || t == Type::Blob)
            return false;
    }
    return true;
}

QByteArray EmbeddedTextLimit::Clipped(const QByteArray& utf8)
{
    if (utf8.size() <= kBytes)
        return utf8;
    int end = kBytes;
    // Back to the first byte of the character the limit cuts.
    while (end > 0 && (uchar(utf8[end]) & 0xC0) == 0x80)
        --end;
    return utf8.left(end);
}
