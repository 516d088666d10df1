#pragma once

#include "ora/embedded/EmbeddedSqlTree.h"

#include <QString>
#include <QStringView>
#include <QVector>

#include <cstring>
#include <optional>
#include <utility>

// The checks and small words the binder's classes share. They derive from it, so their code
// names these as its own and meets no other file's helpers of the same name.
struct EmbeddedBinderTools {
    using Tree = EmbeddedSqlTree;
    using Expr = Tree::Expr;
    using Type = Tree::Type;

    // Alike in structure: a column by what it resolved to, the rest by kind, text and parts.
    static bool Alike(const Expr& a, const Expr& b);
    // "BASE(n)", built in one go: every text literal and || of a statement gets one.
    static QString Sized(QLatin1String base, int n);
    // The characters a text literal holds: '' is one quote, q'[...]' its body.
    static int LiteralLength(const QString& t);
    // Whether a declared text type is blank-padded, and its length.
    static std::optional<std::pair<bool, int>> TextFacets(const QString& declared);
    [[noreturn]] static void Fail(int code, const QString& message, int pos);
    [[noreturn]] static void Inconsistent(Type expected, Type got, int pos);
    // Oracle takes only a condition where one is due (WHERE, HAVING, ON, CASE WHEN ...): a bare
    // value there is not read as true or false.
    static void NeedCondition(const Expr& e);
    // Values that must be of one type family: ORA-00932 at the first that is not. NULL and
    // the unknown fit any.
    static void OneFamily(const QVector<Tree::ExprPtr>& args, int from, int step, int end);

    // The characters of two names of one length, ASCII folded; the others as Qt folds them.
    static bool SameFolded(const QString& a, const QString& b)
    {
        const qsizetype n = a.size();
        const QChar* p = a.constData();
        const QChar* q = b.constData();
        // Names mostly match as written: their equal start goes four characters at a time.
        qsizetype k = 0;
        for (; k + 4 <= n; k += 4) {
            quint64 x, y;
            std::memcpy(&x, p + k, sizeof x);
            std::memcpy(&y, q + k, sizeof y);
            if (x != y)
                break;
        }
        for (; k < n; ++k) {
            const char16_t x = p[k].unicode(), y = q[k].unicode();
            if (x == y)
                continue;
            if (x >= 0x80 || y >= 0x80)
                return a.compare(b, Qt::CaseInsensitive) == 0;
            if ((x | 0x20) != (y | 0x20) || (x | 0x20) < u'a' || (x | 0x20) > u'z')
                return false;
        }
        return true;
    }
    // Names as the catalogue matches them, regardless of case; folding keeps the length, and
    // most names differ in it or in their first letter, without a call.
    static bool SameName(const QString& a, const QString& b)
    {
        const qsizetype n = a.size();
        if (n != b.size())
            return false;
        if (n == 0)
            return true;
        const char16_t x = a.front().unicode(), y = b.front().unicode();
        if (x != y && x < 0x80 && y < 0x80 && (x | 0x20) != (y | 0x20))
            return false;
        return SameFolded(a, b);
    }
    // A function's name, without the analytic window's frame the parser keeps after it.
    static QStringView FunctionName(const Expr& e)
    {
        return QStringView(e.text).left(e.text.indexOf(u'\x1f'));
    }
    static bool IsLob(Type t)
    {
        return t == Type::Clob || t == Type::Blob;
    }
    // A DATE or a TIMESTAMP, which never converts to or from a number.
    static bool IsDated(Type t)
    {
        return t == Type::Date || t == Type::Timestamp;
    }
};
