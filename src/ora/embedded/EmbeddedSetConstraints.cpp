#include "ora/embedded/EmbeddedSetConstraints.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedDeferredRows.h"
#include "ora/embedded/EmbeddedErrorMap.h"
#include "ora/embedded/EmbeddedForeignKeyModes.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedSessionConstraints.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedTableKeys.h"

#include <QSet>
#include <QVector>

struct EmbeddedSetConstraints::Target {
    QString owner, name, type;
    bool deferrable = false, deferred = false; // as made
    bool held = false; // by the table's triggers, which ask for the mode
};

namespace {
using L = EmbeddedLexer;
} // namespace

QVector<EmbeddedSetConstraints::Target> EmbeddedSetConstraints::Targets(sqlite3* db, const QString& where, const QStringList& binds)
{
    QVector<Target> out;
    // A table in the recycle bin takes no part.
    for (const QStringList& r : EmbeddedSql::Rows(db, QStringLiteral("SELECT c.OWNER, c.CONSTRAINT_NAME, c.CONSTRAINT_TYPE, c.\"DEFERRABLE\","
                                                                     " c.\"DEFERRED\", EXISTS (SELECT 1 FROM tvkcat.constraint_states s"
                                                                     " WHERE s.owner = c.OWNER AND s.name = c.CONSTRAINT_NAME AND s.status = 'ENABLED'"
                                                                     " AND s.type IN ('P', 'U', 'C') AND s.is_deferrable = 'DEFERRABLE')"
                                                                     " FROM temp.\"ALL_CONSTRAINTS\" c WHERE c.STATUS = 'ENABLED' AND %1"
                                                                     " AND NOT EXISTS (SELECT 1 FROM tvkcat.recyclebin r WHERE r.owner = c.OWNER"
                                                                     " AND r.object_name = tvk_engine(c.TABLE_NAME))").arg(where),
                                                  binds)) {
        Target t;
        t.owner = r.value(0);
        t.name = r.value(1);
        t.type = r.value(2);
        t.deferrable = r.value(3) == QLatin1String("DEFERRABLE");
        t.deferred = r.value(4) == QLatin1String("DEFERRED");
        t.held = r.value(5) == QLatin1String("1");
        out << t;
    }
    return out;
}

bool EmbeddedSetConstraints::Run(sqlite3* db, const QString& user, const QString& schema, const QString& sql, const QString& firstChange)
{
    if (EmbeddedSessionConstraints::AlterSession(db, user, sql, firstChange))
        return true;
    const QVector<L::Token> t = L::Tokens(sql);
    if (!L::IsWordAt(t, 0, "SET") || !(L::IsWordAt(t, 1, "CONSTRAINT") || L::IsWordAt(t, 1, "CONSTRAINTS")))
        return false;
    // The session's mode comes first, as at the transaction's start.
    EmbeddedSessionConstraints::Take(db, user);
    int at = 2;
    QVector<Target> targets;
    if (L::IsWordAt(t, at, "ALL")) {
        ++at;
        targets = Targets(db, QStringLiteral("c.\"DEFERRABLE\" = 'DEFERRABLE'"), {});
    } else {
        do {
            if (at >= t.size() || !L::IsName(t[at]))
                throw OraError::Server(2448, QStringLiteral("constraint does not exist"));
            QString owner = schema, name = t[at].text;
            if (L::IsPunctAt(t, at + 1, ".") && at + 2 < t.size() && L::IsName(t[at + 2])) {
                owner = name;
                name = t[at + 2].text;
                at += 2;
            }
            ++at;
            const QVector<Target> found = Targets(db, QStringLiteral("c.OWNER = ?1 AND c.CONSTRAINT_NAME = tvk_name(?2)"), {owner, name});
            if (found.isEmpty())
                throw OraError::Server(2448, QStringLiteral("constraint does not exist"));
            targets += found;
        } while (L::IsPunctAt(t, at, ",") && ++at);
    }
    const bool deferred = L::IsWordAt(t, at, "DEFERRED");
    if ((!deferred && !L::IsWordAt(t, at, "IMMEDIATE")) || t.size() > (L::IsPunctAt(t, at + 1, ";") ? at + 2 : at + 1))
        throw OraError::Server(933, QStringLiteral("SQL command not properly ended"));
    Apply(db, user, targets, deferred, firstChange);
    return true;
}

void EmbeddedSetConstraints::All(sqlite3* db, const QString& user, Mode mode, const QString& firstChange)
{
    const QVector<Target> all = Targets(db, QStringLiteral("c.\"DEFERRABLE\" = 'DEFERRABLE'"), {});
    if (mode != Mode::Default) {
        Apply(db, user, all, mode == Mode::Deferred, firstChange);
        return;
    }
    QVector<Target> made[2]; // to answer at once, to wait
    for (const Target& k : all)
        made[k.deferred ? 1 : 0] << k;
    Apply(db, user, made[0], false, firstChange);
    Apply(db, user, made[1], true, firstChange);
}

void EmbeddedSetConstraints::Apply(sqlite3* db, const QString& user, const QVector<Target>& targets, bool deferred, const QString& firstChange)
{
    QSet<QString> keys;
    QVector<EmbeddedForeignKeyModes::Key> foreign;
    for (const Target& k : targets) {
        if (!k.deferrable) {
            if (deferred)
                throw OraError::Server(2447, QStringLiteral("cannot defer a constraint that is not deferrable"));
            continue; // checked at once already
        }
        if (k.held)
            keys.insert(k.owner + u'.' + k.name);
        else if (k.type == QLatin1String("R"))
            foreign.push_back({k.owner, k.name, k.deferred});
    }
    if (!deferred) {
        // The rows written while they waited answer now; they keep waiting if one fails.
        const QString failure = EmbeddedTableKeys::DeferredKeyFailure(db, user, keys.isEmpty() ? QSet<QString>{QString()} : keys);
        if (!failure.isEmpty())
            throw OraError::Server(failure.mid(4, 5).toInt(), failure.section(QStringLiteral(": "), 1));
    }
    EmbeddedForeignKeyModes::Set(db, user, foreign, deferred, firstChange);
    for (const QString& k : keys)
        EmbeddedDeferredRows::SetMode(db, k.section(u'.', 0, 0), k.section(u'.', 1), deferred);
}
