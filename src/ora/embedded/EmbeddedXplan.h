#pragma once

#include "ora/core/OraBind.h"
#include "ora/embedded/EmbeddedExplain.h"

#include <QStringList>

// DBMS_XPLAN on the demo instance: DISPLAY formats a plan of the plan table and
// DISPLAY_CURSOR the plan of a statement the instance ran (the session's previous one by
// default), as the server's TYPICAL or BASIC formats lay them out. A query reads them as
// TABLE(DBMS_XPLAN.DISPLAY(...)): its rows are made when it runs and read from a table of the
// session's own.
class EmbeddedXplan {
public:
    // Whether the statement reads the package's table functions.
    static bool Reads(const QString& sql);
    // The query with each TABLE(DBMS_XPLAN.DISPLAY[_CURSOR](...)) replaced by a table of the
    // session that holds its rows (one column, PLAN_TABLE_OUTPUT). Raises ORA-00904 for a
    // function the package does not have, ORA-06553 for arguments it does not take.
    static QString Prepare(EmbeddedConnection& conn, const QString& sql, const QVector<OraBind>& binds);

    // The rows DISPLAY gives: the latest plan of statementId (any, when empty) in table.
    static QStringList Display(EmbeddedConnection& conn, const QString& table, const QString& statementId,
                               const QString& format);
    // The rows DISPLAY_CURSOR gives for the statement sqlId names (empty: the session's previous one).
    static QStringList DisplayCursor(EmbeddedConnection& conn, const QString& sqlId, int child, const QString& format);

    struct Options {
        bool rows = true, bytes = true, cost = true, predicates = true, notes = true, planHash = true;
    };
    // A format as BASIC, TYPICAL, ALL with +/- modifiers names it.
    static Options ParseFormat(const QString& format);
    // The plan lines laid out: the ruled table, the predicates, the notes. cursor: as a
    // cached plan shows its root line (only its cost, all of it CPU-free).
    static QStringList Format(const QVector<EmbeddedExplain::Line>& lines, quint32 planHash, bool sampled,
                              const Options& options, bool cursor);
    // A figure in a five-place column: 12345, 101K, 12M.
    static QString Figure(qint64 value);
};
