#pragma once

#include "ora/embedded/EmbeddedSqlTree.h"

#include <QByteArray>

struct sqlite3;

// The longest VARCHAR2 a SQL expression gives: 4,000 bytes, the instance running with
// MAX_STRING_SIZE = STANDARD. A concatenation (||, CONCAT, a SYS_CONNECT_BY_PATH) past it
// fails with ORA-01489, LPAD and RPAD stop at it; a CLOB operand makes the result a CLOB,
// which has no such limit. PL/SQL's own values are not SQL's and keep theirs.
class EmbeddedTextLimit {
public:
    static constexpr int kBytes = 4000;

    // ora_concat and concat, which hold the limit, ora_concat_lob, which does not; lpad and
    // rpad, which stop at it, tvk_lpad_lob and tvk_rpad_lob, which do not.
    static void Register(sqlite3* db);
    // Whether a concatenation or a pad gives a VARCHAR2: each of its first operands (both of
    // a concatenation, the padded one of a pad) of a known type other than a LOB. A bind of
    // no known type may hold a CLOB, so it is let through.
    static bool Limited(const EmbeddedSqlTree::Expr& e, int operands);
    // UTF-8 text cut to at most kBytes, on a character's boundary.
    static QByteArray Clipped(const QByteArray& utf8);
};
