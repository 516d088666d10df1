#include "ora/embedded/EmbeddedErrorMap.h"

#include "ora/core/OraError.h"
#include "ora/core/OraSingleTableQuery.h"
#include "ora/core/SqlQuote.h"
#include "ora/embedded/EmbeddedCheckConditions.h"
#include "ora/embedded/EmbeddedConnection.h"
#include "ora/embedded/EmbeddedDialect.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "ora/embedded/EmbeddedLockWait.h"
#include "ora/embedded/EmbeddedMethodError.h"
#include "ora/embedded/EmbeddedNames.h"
#include "ora/embedded/EmbeddedSessionConstraints.h"
#include "ora/embedded/EmbeddedSqlParser.h"
#include "ora/embedded/EmbeddedSynonyms.h"
#include "ora/embedded/EmbeddedTempTables.h"
#include "ora/embedded/EmbeddedText.h"

#include <QRegularExpression>

#include <algorithm>

#include <sqlite3.h>

OraError EmbeddedErrorMap::Unsupported(const QString& what)
{
    return OraError::Server(3001, QStringLiteral("unimplemented feature (%1 in the demo instance)").arg(what));
}

OraError EmbeddedErrorMap::Shifted(const OraError& e, int by)
{
    return e.Position() < 0 ? e : OraError(e.Number(), e.Description(), e.Source(), e.Position() + by);
}

QString EmbeddedErrorMap::RolledBackText()
{
    return OraError::ServerText(2091, QStringLiteral("transaction rolled back"));
}

[[noreturn]] void EmbeddedErrorMap::Raise(int rc, const QString& sql, int)
{
    const QString msg = EmbeddedTempTables::Unmasked(QString::fromUtf8(sqlite3_errmsg(conn.m_db)));
    const int offset = sqlite3_error_offset(conn.m_db);
    int pos = -1;
    if (offset >= 0) {
        const EmbeddedDialect::Result* t = conn.m_raising ? conn.m_raising : conn.m_translator ? conn.m_translator->Find(sql) : nullptr;
        pos = t ? t->OriginalPosition(offset) : EmbeddedDialect::Rewrite(sql, conn.m_user, conn.m_schemas).OriginalPosition(offset);
    }
    if (!conn.m_ended && EmbeddedInstance::Get().IsKilled(conn.m_sid))
        conn.EndKilled();
    if (std::optional<OraError> method = EmbeddedMethodError::Take())
        throw *method;
    if (rc == SQLITE_INTERRUPT) {
        throw OraError::Server(1013, QStringLiteral("user requested cancel of current operation"));
    }
    static const QRegularExpression oraInside(QStringLiteral("^ORA-(\\d{5}): (.*)$"), QRegularExpression::DotMatchesEverythingOption);
    const auto ora = oraInside.match(msg);
    const QString first = EmbeddedDialect::FirstWord(sql);
    // The column rules raise the INSERT form of a NULL in a key; an UPDATE has its own.
    if (ora.hasMatch() && ora.captured(1) == QLatin1String("01400") && first == QLatin1String("UPDATE"))
        throw OraError::Server(1407, QString(ora.captured(2)).replace(QLatin1String("cannot insert NULL into "), QLatin1String("cannot update "))
                                         + QStringLiteral(" to NULL"), pos);
    if (ora.hasMatch())
        throw OraError::Server(ora.captured(1).toInt(), ora.captured(2), pos);
    QRegularExpressionMatch m;
    if (first != QLatin1String("CREATE") && first != QLatin1String("ALTER") && first != QLatin1String("DROP")
        && EmbeddedText::Re("^no such (table|view): ").match(msg).hasMatch()) {
        // A view the statement names whose table is gone is the view's fault.
        static const QRegularExpression word(EmbeddedNames::Pattern(QStringLiteral("[\\w$#]+")));
        const QString schema = conn.CurrentSchema();
        for (auto it = word.globalMatch(sql); it.hasNext();) {
            const QString w = it.next().captured(0).toUpper();
            const QStringList v = conn.FirstRow(QStringLiteral("SELECT tvk_view_status(%1, name) FROM %2.sqlite_master WHERE type = 'view'"
                                                          " AND upper(name) = %3")
                                               .arg(SqlQuote::Literal(schema == conn.m_user ? QStringLiteral("main") : schema), conn.Database(schema), SqlQuote::Literal(w)));
            if (v.value(0) == QLatin1String("INVALID"))
                throw OraError::Server(4063, QStringLiteral("view \"%1.%2\" has errors").arg(conn.CurrentSchema(), w), pos);
        }
    }
    if (rc == SQLITE_AUTH || (m = EmbeddedText::Re("^no such (table|view): (?:[^.]+\\.)?(.*)$").match(msg)).hasMatch()) {
        // A synonym whose chain ends nowhere or loops answers for itself (ORA-00980, ORA-01775).
        static const QRegularExpression name(EmbeddedNames::Pattern(QStringLiteral("(?:([\\w$#]+)\\s*\\.\\s*)?\\b([\\w$#]+)")));
        for (auto it = name.globalMatch(sql); it.hasNext();) {
            const QRegularExpressionMatch w = it.next();
            const QString owner = w.captured(1).toUpper(), word = w.captured(2).toUpper();
            const QString held = conn.ObjectHoldingName(owner.isEmpty() ? conn.m_user : owner, word);
            if (held == QLatin1String("SYNONYM") || (held.isEmpty() && owner.isEmpty() && conn.ObjectHoldingName(QStringLiteral("PUBLIC"), word) == QLatin1String("SYNONYM")))
                EmbeddedSynonyms(conn).SynonymTarget(owner, word);
        }
        throw OraError::Server(942, QStringLiteral("table or view does not exist"), pos);
    }
    if ((m = EmbeddedText::Re("^no such column: (.*)$").match(msg)).hasMatch()) {
        // The name as the server holds it: in capitals unless the statement quotes it; one of
        // the translation's own row names before it is none the statement wrote.
        QString name = m.captured(1);
        if (name.contains(QLatin1Char('.')) && name.startsWith(QLatin1String("tvk_"), Qt::CaseInsensitive)
            && !sql.contains(name.section(QLatin1Char('.'), 0, 0), Qt::CaseInsensitive))
            name = name.section(QLatin1Char('.'), 1);
        const bool quoted = sql.contains(QLatin1Char('"') + name.section(QLatin1Char('.'), -1) + QLatin1Char('"'));
        throw OraError::Server(904, QStringLiteral("\"%1\": invalid identifier").arg(quoted ? name : name.toUpper()), pos);
    }
    if ((m = EmbeddedText::Re("^no such function: (.*)$").match(msg)).hasMatch())
        throw OraError::Server(904, QStringLiteral("\"%1\": invalid identifier").arg(m.captured(1).toUpper()), pos);
    if ((m = EmbeddedText::Re("^wrong number of arguments to function (\\w+)").match(msg)).hasMatch())
        throw OraError::Server(909, QStringLiteral("invalid number of arguments"), pos);
    if (first == QLatin1String("CREATE") && msg.startsWith(QLatin1String("UNIQUE constraint failed")))
        throw OraError::Server(1452, QStringLiteral("cannot CREATE UNIQUE INDEX; duplicate keys found"), pos);
    if ((m = EmbeddedText::Re("^UNIQUE constraint failed: ([\\w$#]+)\\.(.*)$").match(msg)).hasMatch()) {
        // The key of those columns, as the dictionary names it; this schema's table first.
        QStringList columns;
        for (const QString& c : m.captured(2).split(QStringLiteral(", ")))
            columns << EmbeddedNames::Oracle(c.section(QLatin1Char('.'), -1));
        const QString table = EmbeddedNames::Oracle(m.captured(1));
        const QStringList key = conn.FirstRow(QStringLiteral(
            "SELECT OWNER, CONSTRAINT_NAME FROM (SELECT OWNER, CONSTRAINT_NAME, group_concat(COLUMN_NAME, ',') AS COLS"
            " FROM (SELECT * FROM temp.\"ALL_CONS_COLUMNS\" WHERE TABLE_NAME = %1 AND POSITION IS NOT NULL ORDER BY POSITION)"
            " GROUP BY OWNER, CONSTRAINT_NAME)"
            " WHERE COLS = %2 ORDER BY OWNER = %3 DESC").arg(SqlQuote::Literal(table), SqlQuote::Literal(columns.join(QLatin1Char(','))), SqlQuote::Literal(conn.m_user)));
        // A unique index that is no constraint is named by itself.
        const QStringList index = !key.isEmpty() ? key : conn.FirstRow(QStringLiteral(
            "SELECT INDEX_OWNER, INDEX_NAME FROM (SELECT INDEX_OWNER, INDEX_NAME, group_concat(COLUMN_NAME, ',') AS COLS"
            " FROM (SELECT c.* FROM temp.\"ALL_IND_COLUMNS\" c JOIN temp.\"ALL_INDEXES\" i ON i.OWNER = c.INDEX_OWNER"
            " AND i.INDEX_NAME = c.INDEX_NAME WHERE c.TABLE_NAME = %1 AND i.UNIQUENESS = 'UNIQUE' ORDER BY c.COLUMN_POSITION)"
            " GROUP BY INDEX_OWNER, INDEX_NAME) WHERE COLS = %2 ORDER BY INDEX_OWNER = %3 DESC")
                                                                  .arg(SqlQuote::Literal(table), SqlQuote::Literal(columns.join(QLatin1Char(','))), SqlQuote::Literal(conn.m_user)));
        throw OraError::Server(1, QStringLiteral("unique constraint (%1.%2) violated")
                                      .arg(index.value(0, conn.m_user), index.value(1, table)), pos);
    }
    if ((m = EmbeddedText::Re("^NOT NULL constraint failed: ([\\w$#]+)\\.([\\w$#]+)").match(msg)).hasMatch()) {
        const QString column = QStringLiteral("(\"%1\".\"%2\".\"%3\")").arg(conn.m_user, EmbeddedNames::Oracle(m.captured(1)), EmbeddedNames::Oracle(m.captured(2)));
        if (first == QLatin1String("UPDATE"))
            throw OraError::Server(1407, QStringLiteral("cannot update %1 to NULL").arg(column), pos);
        throw OraError::Server(1400, QStringLiteral("cannot insert NULL into %1").arg(column), pos);
    }
    // The table a DML statement writes.
    const auto writtenTable = [&] {
        return EmbeddedText::Re("^\\s*(?:DELETE\\s+(?:FROM\\s+)?|INSERT\\s+INTO\\s+|UPDATE\\s+)(?:[\\w$#\"]+\\.)?\"?([\\w$#]+)")
            .match(sql).captured(1).toUpper();
    };
    if (msg.startsWith(QLatin1String("FOREIGN KEY constraint failed"))) {
        // A DELETE can only fail on the rows that still refer to the ones it removes, an
        // UPDATE of a table that refers to none only on the keys its children refer to.
        // SQLite does not say which key failed: the message names it when only one can have.
        const QString table = writtenTable();
        // The foreign keys on either side of the table: owner, name, and the table's columns
        // they hold (its own referring columns, or its key the children refer to).
        const auto keysOf = [&](bool parentSide) {
            QVector<QStringList> keys;
            sqlite3_stmt* st = nullptr;
            const QString columns = QStringLiteral("(SELECT group_concat(COLUMN_NAME, ',') FROM temp.\"ALL_CONS_COLUMNS\" cc"
                                                   " WHERE cc.OWNER = %1.OWNER AND cc.CONSTRAINT_NAME = %1.CONSTRAINT_NAME)");
            const QString find = parentSide ? QStringLiteral("SELECT c.OWNER, c.CONSTRAINT_NAME, %1, c.\"DEFERRED\", c.\"DEFERRABLE\" FROM temp.\"ALL_CONSTRAINTS\" c"
                                                             " JOIN temp.\"ALL_CONSTRAINTS\" p ON p.OWNER = c.R_OWNER AND p.CONSTRAINT_NAME = c.R_CONSTRAINT_NAME"
                                                             " WHERE c.CONSTRAINT_TYPE = 'R' AND c.STATUS = 'ENABLED' AND p.TABLE_NAME = %2")
                                                  .arg(columns.arg(QLatin1Char('p')))
                                            : QStringLiteral("SELECT c.OWNER, c.CONSTRAINT_NAME, %1, c.\"DEFERRED\", c.\"DEFERRABLE\" FROM temp.\"ALL_CONSTRAINTS\" c"
                                                             " WHERE c.CONSTRAINT_TYPE = 'R' AND c.STATUS = 'ENABLED' AND c.TABLE_NAME = %2")
                                                  .arg(columns.arg(QLatin1Char('c')));
            if (sqlite3_prepare_v2(conn.m_db, find.arg(SqlQuote::Literal(EmbeddedNames::Oracle(table))).toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK)
                while (sqlite3_step(st) == SQLITE_ROW)
                    keys << QStringList{QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))),
                                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))),
                                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))),
                                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 4)))};
            sqlite3_finalize(st);
            return keys;
        };
        // The columns the statement writes, as the table names them.
        QSet<QString> set;
        try {
            const EmbeddedSqlTree::Statement parsed = EmbeddedSqlParser::Parse(sql);
            QStringList names = parsed.columns;
            for (const auto& s : parsed.sets)
                names += s.first;
            for (const QString& c : names) {
                const QString name = c.section(QLatin1Char('.'), -1);
                set.insert(EmbeddedNames::Oracle(name.startsWith(u'"') ? name.mid(1, name.size() - 2) : name));
            }
        } catch (const OraError&) {
        }
        const auto touched = [&](const QVector<QStringList>& all) {
            QVector<QStringList> out;
            for (const QStringList& k : all)
                for (const QString& c : k.value(2).split(QLatin1Char(',')))
                    if (set.contains(c)) {
                        out << k;
                        break;
                    }
            return out;
        };
        QVector<QStringList> keys = first == QLatin1String("INSERT") ? keysOf(false) : keysOf(true);
        bool parent = first == QLatin1String("DELETE");
        if (first == QLatin1String("INSERT") && !touched(keys).isEmpty())
            keys = touched(keys);
        if (first == QLatin1String("UPDATE")) {
            // A table on both sides fails on the side whose columns the statement sets.
            const QVector<QStringList> allOwn = keysOf(false);
            QVector<QStringList> own = touched(allOwn);
            QVector<QStringList> children = touched(keys);
            if (own.isEmpty() && children.isEmpty()) {
                own = allOwn;
                children = keys;
            }
            parent = own.isEmpty() && !children.isEmpty();
            keys = parent ? children : own;
            if (!own.isEmpty() && !children.isEmpty())
                keys.clear(); // either side may have failed first: no name
        }
        if (parent && keys.size() > 1)
            keys = Referring(keys);
        const QString name = keys.size() == 1 ? QStringLiteral(" (%1.%2)").arg(keys[0][0], keys[0][1]) : QString();
        const QString text = parent ? QStringLiteral("integrity constraint%1 violated - child record found").arg(name)
                                    : QStringLiteral("integrity constraint%1 violated - parent key not found").arg(name);
        // Outside a transaction the statement commits itself: a key that waits for the commit
        // (as made, or deferrable under the session's deferred mode) fails the commit, which
        // rolls the statement back.
        const bool sessionDefers = EmbeddedSessionConstraints::Defers(conn.m_db);
        const bool atCommit = !conn.m_inTrans && !keys.isEmpty() && std::all_of(keys.begin(), keys.end(), [&](const QStringList& k) {
            return k.value(3) == QLatin1String("DEFERRED") || (sessionDefers && k.value(4) == QLatin1String("DEFERRABLE"));
        });
        if (atCommit)
            throw OraError(2091, RolledBackText() + QLatin1Char('\n') + OraError::ServerText(parent ? 2292 : 2291, text));
        throw OraError::Server(parent ? 2292 : 2291, text, pos);
    }
    if (msg.startsWith(QLatin1String("CHECK constraint failed"))) {
        // SQLite gives the constraint's name, or for one without a name its condition as held.
        const QString failed = msg.section(QStringLiteral(": "), 1).trimmed();
        const QStringList key = conn.FirstRow(QStringLiteral(
            "SELECT OWNER, CONSTRAINT_NAME FROM temp.\"ALL_CONSTRAINTS\" WHERE CONSTRAINT_TYPE = 'C' AND TABLE_NAME = %1"
            " AND (CONSTRAINT_NAME = %2 OR SEARCH_CONDITION = %3) ORDER BY OWNER = %4 DESC")
                                             .arg(SqlQuote::Literal(EmbeddedNames::Oracle(writtenTable())), SqlQuote::Literal(EmbeddedNames::Oracle(failed)),
                                                  SqlQuote::Literal(EmbeddedNames::Decoded(EmbeddedCheckConditions::AsWritten(failed))), SqlQuote::Literal(conn.m_user)));
        if (key.size() < 2 || key[1].isEmpty())
            throw OraError::Server(2290, QStringLiteral("check constraint violated"), pos);
        throw OraError::Server(2290, QStringLiteral("check constraint (%1.%2) violated").arg(key[0], key[1]), pos);
    }
    if (msg.startsWith(QLatin1String("duplicate column name")))
        throw EmbeddedText::Re("^\\s*ALTER\\b").match(sql).hasMatch()
            ? OraError::Server(1430, QStringLiteral("column being added already exists in table"), pos)
            : OraError::Server(957, QStringLiteral("duplicate column name"), pos);
    if (msg.startsWith(QLatin1String("no such index"))) {
        // A key's index goes with its key only.
        const QRegularExpressionMatch index = EmbeddedText::Re("^\\s*DROP\\s+INDEX\\s+(?:(\"[^\"]+\"|[\\w$#]+)\\s*\\.\\s*)?(\"[^\"]+\"|[\\w$#]+)").match(sql);
        if (index.hasMatch()
            && conn.Count(QStringLiteral("SELECT count(*) FROM temp.\"ALL_CONSTRAINTS\" WHERE CONSTRAINT_TYPE IN ('P', 'U') AND INDEX_OWNER = %1"
                                    " AND INDEX_NAME = %2")
                         .arg(SqlQuote::Literal(index.captured(1).isEmpty() ? conn.CurrentSchema() : OraSingleTableQuery::Unquoted(index.captured(1))),
                              SqlQuote::Literal(EmbeddedNames::Oracle(OraSingleTableQuery::Unquoted(index.captured(2)))))))
            throw OraError::Server(2429, QStringLiteral("cannot drop index used for enforcement of unique/primary key"), pos);
        throw OraError::Server(1418, QStringLiteral("specified index does not exist"), pos);
    }
    if (EmbeddedText::Re("already exists$").match(msg).hasMatch())
        throw OraError::Server(955, QStringLiteral("name is already used by an existing object"), pos);
    if (EmbeddedText::Re("syntax error|incomplete input|unrecognized token").match(msg).hasMatch())
        throw OraError::Server(933, QStringLiteral("SQL command not properly ended"), pos);
    // Nested deeper than the engine's own parser or expression tree takes.
    if (msg.startsWith(QLatin1String("parser stack overflow")) || msg.startsWith(QLatin1String("Expression tree is too large")))
        throw OraError::Server(3095, QStringLiteral("expression level is too deep, maximum %1").arg(EmbeddedSqlTree::kMaxDepth), pos);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (conn.m_cancel)
            throw OraError::Server(1013, QStringLiteral("user requested cancel of current operation"));
        if (EmbeddedLockWait::TakeOutcome() == 60)
            throw OraError::Server(60, QStringLiteral("deadlock detected while waiting for resource"), pos);
        // The transaction read the schema before another session committed a change to it.
        if (sqlite3_extended_errcode(conn.m_db) == SQLITE_BUSY_SNAPSHOT)
            throw OraError::Server(8177, QStringLiteral("can't serialize access for this transaction"), pos);
        throw OraError::Server(54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired"), pos);
    }
    if (rc == SQLITE_READONLY)
        throw OraError::Server(16000, QStringLiteral("database or pluggable database open for read-only access"), pos);
    // The engine's own words (a view it cannot write, ...) are none of the server's.
    throw OraError::Server(3001, QStringLiteral("unimplemented feature"), pos);
}

QVector<QStringList> EmbeddedErrorMap::Referring(const QVector<QStringList>& keys)
{
    QVector<QStringList> out;
    for (const QStringList& k : keys) {
        const QStringList child = conn.FirstRow(
            QStringLiteral("SELECT c.OWNER, c.TABLE_NAME, (SELECT group_concat(COLUMN_NAME, char(1)) FROM temp.\"ALL_CONS_COLUMNS\" cc"
                           " WHERE cc.OWNER = c.OWNER AND cc.CONSTRAINT_NAME = c.CONSTRAINT_NAME)"
                           " FROM temp.\"ALL_CONSTRAINTS\" c WHERE c.OWNER = %1 AND c.CONSTRAINT_NAME = %2")
                .arg(SqlQuote::Literal(k.value(0)), SqlQuote::Literal(k.value(1))));
        if (child.size() < 3 || child[2].isEmpty())
            return keys; // not known: keep them all
        const auto quoted = [](const QString& name) {
            return QLatin1Char('"') + EmbeddedNames::Engine(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
        };
        QStringList held;
        for (const QString& column : child[2].split(QChar(1)))
            held << quoted(column) + QStringLiteral(" IS NOT NULL");
        const QStringList any = conn.FirstRow(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1.%2 WHERE %3)")
                                                  .arg(conn.Database(child[0]), quoted(child[1]), held.join(QStringLiteral(" AND "))));
        if (any.value(0) != QLatin1String("0"))
            out << k;
    }
    return out.isEmpty() ? keys : out;
}

OraError EmbeddedErrorMap::AfterBlock(const OraError& e, bool autocommit)
{
    if (!autocommit || e.ServerCode() != 2091)
        return e;
    QStringList lines = e.Description().split(QLatin1Char('\n'));
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith(QLatin1String("ORA-06512: ")); }),
                lines.end());
    return OraError(2091, lines.join(QLatin1Char('\n')));
}
