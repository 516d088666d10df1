#include "ora/embedded/EmbeddedTableAlter.h"

#include "ora/core/OraError.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedPhysicalClause.h"
#include "ora/embedded/EmbeddedSegments.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedTableKeys.h"
#include "ora/embedded/EmbeddedTableRights.h"
#include "ora/embedded/EmbeddedWordSet.h"

#include <QVector>

namespace {
using Token = EmbeddedLexer::Token;
using Place = EmbeddedPhysicalClause::Place;
constexpr auto IsWord = &EmbeddedLexer::IsWordAt;
constexpr auto IsPunct = &EmbeddedLexer::IsPunctAt;

QString Bare(const QString& database)
{
    return database.startsWith(u'"') ? database.mid(1, database.size() - 2) : database;
}
} // namespace

bool EmbeddedTableAlter::Run(const Session& s, const QString& sql)
{
    const QVector<Token> t = EmbeddedLexer::Tokens(sql);
    if (!IsWord(t, 0, "ALTER") || !IsWord(t, 1, "TABLE") || t.size() < 4 || !EmbeddedLexer::IsName(t[2]))
        return false;
    int at = 3;
    QString owner = s.currentSchema, name = t[2].text;
    if (IsPunct(t, at, ".") && at + 1 < t.size() && EmbeddedLexer::IsName(t[at + 1])) {
        owner = name;
        name = t[at + 1].text;
        at += 2;
    }
    static const EmbeddedWordSet heads{"PCTFREE", "PCTUSED", "INITRANS", "MAXTRANS", "STORAGE", "PARALLEL", "NOPARALLEL",
                                       "LOGGING", "NOLOGGING", "CACHE", "NOCACHE", "MOVE"};
    if (at >= t.size() || t[at].kind != EmbeddedLexer::Kind::Word || !heads.contains(t[at].text))
        return false;
    const bool move = IsWord(t, at, "MOVE");
    // a partition's MOVE is the partitions' statement
    if (move && (IsWord(t, at + 1, "PARTITION") || IsWord(t, at + 1, "SUBPARTITION")))
        return false;

    const QString database = s.database(owner);
    const QStringList found = database.isEmpty()
        ? QStringList()
        : EmbeddedSql::Rows(s.db, QStringLiteral("SELECT name, type FROM %1.sqlite_master WHERE type IN ('table', 'view') AND upper(name) = ?1")
                                      .arg(database),
                            {name.toUpper()})
              .value(0);
    if (found.isEmpty())
        throw OraError::Server(942, QStringLiteral("table or view does not exist"));
    if (found.value(1) != QLatin1String("table"))
        throw OraError::Server(1702, QStringLiteral("a view is not appropriate here"));
    const QString table = name.toUpper();
    EmbeddedTableRights::CheckAlter(s.db, s.user, s.dba, owner, table);
    // a partitioned table has no segment of its own to move: its partitions move one by one
    if (move && !EmbeddedSql::Rows(s.db, QStringLiteral("SELECT 1 FROM tvkcat.part_objects WHERE owner = ?1 AND name = ?2 AND type = 'TABLE'"),
                                   {owner, table})
                     .isEmpty())
        throw OraError::Server(14511, QStringLiteral("cannot perform operation on a partitioned object"));

    EmbeddedPhysicalClause::Attributes a = EmbeddedPhysicalClause::Read(
        t, move ? at + 1 : at, move ? Place::MoveTable : Place::AlterTable,
        [&s](const QString& tablespace) { EmbeddedSegments::CheckTablespace(tablespace, s.dba); });
    // the tablespace manages free space itself: the dictionary shows these NULL
    a.pctUsed.reset();
    a.freelists.reset();
    a.freelistGroups.reset();
    // a MOVE without TABLESPACE rebuilds the table where it is
    EmbeddedSegments::Altered(s.db, owner, table, QStringLiteral("TABLE"), a);
    if (move) {
        // the rows have new addresses: every index of the table is unusable until rebuilt
        for (const QStringList& r : EmbeddedSql::Rows(
                 s.db, QStringLiteral("SELECT %1 FROM %2.sqlite_master m JOIN pragma_index_list(m.name, %3) il"
                                      " WHERE m.type = 'table' AND m.name = ?1")
                           .arg(EmbeddedTableKeys::IndexName(SqlQuote::Literal(owner)), database, SqlQuote::Literal(Bare(database))),
                 {found[0]}))
            EmbeddedSql::Run(s.db, QStringLiteral("INSERT OR REPLACE INTO tvkcat.index_status VALUES (?1, ?2, 'UNUSABLE')"), {owner, r[0]});
    }
    return true;
}
