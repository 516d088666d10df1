#include "ora/embedded/EmbeddedInternalNames.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedLexer.h"

#include <sqlite3.h>

namespace {
bool Internal(const QString& upper)
{
    return upper.startsWith(QLatin1String("TVK")) || upper.startsWith(QLatin1String("ORA_"));
}

// Only what the connection holds: Oracle's own ORA_HASH and the like stay Oracle's to answer.
bool Registered(sqlite3* db, const QString& name)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_function_list WHERE name = lower(?1)", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return true; // an engine that cannot list them: the instance's prefixes are never Oracle's functions
    }
    const QByteArray utf8 = name.toUtf8();
    sqlite3_bind_text(st, 1, utf8.constData(), utf8.size(), SQLITE_STATIC);
    bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    st = nullptr;
    // A schema type's constructor is registered under the type's own name, which may start
    // like ours: that one is the user's.
    if (found && sqlite3_prepare_v2(db, "SELECT 1 FROM tvkcat.types WHERE name = upper(?1)", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, utf8.constData(), utf8.size(), SQLITE_STATIC);
        found = sqlite3_step(st) != SQLITE_ROW;
    }
    sqlite3_finalize(st);
    return found;
}
} // namespace

void EmbeddedInternalNames::Refuse(sqlite3* db, const QString& sql)
{
    // Nearly every statement names none of them: only those that might are read.
    if (!sql.contains(QLatin1String("tvk"), Qt::CaseInsensitive) && !sql.contains(QLatin1String("ora_"), Qt::CaseInsensitive))
        return;
    const QVector<EmbeddedLexer::Token> t = EmbeddedLexer::Tokens(sql);
    for (int i = 0; i < t.size(); ++i) {
        if (!EmbeddedLexer::IsName(t[i]))
            continue;
        const QString upper = t[i].text.toUpper();
        if (!Internal(upper))
            continue;
        const bool refused = EmbeddedLexer::IsWordAt(t, i - 1, "COLLATE")
                                 ? upper.startsWith(QLatin1String("TVKOBJ"))
                                 : EmbeddedLexer::IsPunctAt(t, i + 1, "(") && !EmbeddedLexer::IsWordAt(t, i - 1, "INTO")
                                       && !EmbeddedLexer::IsWordAt(t, i - 1, "TABLE") && !EmbeddedLexer::IsWordAt(t, i - 1, "REFERENCES")
                                       && Registered(db, t[i].text);
        if (refused)
            throw OraError::Server(904, QStringLiteral("\"%1\": invalid identifier").arg(t[i].kind == EmbeddedLexer::Kind::Quoted ? t[i].text : upper));
    }
}
