#pragma once

#include "ora/embedded/EmbeddedLexer.h"

#include <QString>
#include <QVector>

#include <functional>
#include <optional>

// The physical attributes a CREATE or ALTER statement writes for one segment (TABLESPACE,
// PCTFREE, INITRANS, STORAGE (...), LOGGING, PARALLEL, ...), read as the server reads them:
// what each statement may change, and the server's error for what it may not.
class EmbeddedPhysicalClause {
public:
    // Where the clauses stand; each allows what the server allows there.
    enum class Place {
        CreateTable,  // after a table's columns: unknown words end the clauses
        CreateIndex,  // after an index's columns
        AlterIndex,   // ALTER INDEX ... without REBUILD: no PCTFREE, INITIAL or MINEXTENTS, no extent sizing
        RebuildIndex, // ALTER INDEX ... REBUILD: a new segment
        AlterTable,   // ALTER TABLE ... without MOVE: no TABLESPACE, INITIAL, MINEXTENTS or FREELIST GROUPS
        MoveTable,    // ALTER TABLE ... MOVE: a new segment
    };

    // What was written; a member left unset was not.
    struct Attributes {
        std::optional<QString> tablespace;
        std::optional<qint64> pctFree, pctUsed, iniTrans, maxTrans;
        std::optional<qint64> initial, next, minExtents, maxExtents, pctIncrease, freelists, freelistGroups;
        std::optional<QString> bufferPool;
        std::optional<QString> logging; // "YES" or "NO"
        std::optional<QString> degree;  // "1", a number, or "DEFAULT"
        std::optional<bool> reverse;    // REVERSE / NOREVERSE (indexes)
        std::optional<QString> cache;   // "Y" or "N": CACHE / NOCACHE (tables)
        bool Any() const;
    };

    // Checks a tablespace named in the clauses (as the dictionary holds the name); throws the
    // server's error for one the segment cannot go into.
    using TablespaceCheck = std::function<void(const QString& name)>;

    // Reads the clauses from t[at] to the end (a ";" ends them). CreateTable stops at the first
    // word that is none of them and leaves the rest to the statement's own reading; the index
    // places refuse it with the server's error. Throws OraError.
    static Attributes Read(const QVector<EmbeddedLexer::Token>& t, int at, Place place, const TablespaceCheck& check);

    // A size as the server reads it: a whole number of bytes, or with K, M, G, T, P or E.
    static std::optional<qint64> Size(const QString& number, const QString& unit = QString());
};
