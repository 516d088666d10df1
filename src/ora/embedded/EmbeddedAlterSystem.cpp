#include "ora/embedded/EmbeddedAlterSystem.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedParameters.h"
#include "ora/embedded/EmbeddedStorageAlter.h"

#include <QRegularExpression>

namespace {

using Tokens = QVector<EmbeddedLexer::Token>;

// ALTER SYSTEM KILL SESSION 'sid, serial' [IMMEDIATE]
void KillSession(const EmbeddedAlterSystem::Session& s, const QString& sql, const Tokens&, int)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*ALTER\\s+SYSTEM\\s+KILL\\s+SESSION\\s+'\\s*(\\d+)\\s*,\\s*(\\d+)\\s*'\\s*(IMMEDIATE)?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = form.match(sql);
    if (!s.dba)
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
    if (!m.hasMatch())
        throw OraError::Server(2065, QStringLiteral("illegal option for ALTER SYSTEM"));
    EmbeddedInstance::Get().Kill(m.captured(1).toInt(), m.captured(2).toInt(), s.sid);
}

void Set(const EmbeddedAlterSystem::Session& s, const QString&, const Tokens& t, int at)
{
    EmbeddedParameters::AlterSystem(s.db, s.dba, t, at);
}

// ALTER SYSTEM CHECKPOINT [GLOBAL | LOCAL], ALTER SYSTEM SWITCH LOGFILE
void LogForm(const EmbeddedAlterSystem::Session& s, const QString& sql, const Tokens&, int)
{
    if (!EmbeddedStorageAlter::RunSystem({s.db, s.user, s.dba}, sql))
        throw OraError::Server(2065, QStringLiteral("illegal option for ALTER SYSTEM"));
}

struct Form {
    const char* word; // the word after ALTER SYSTEM
    void (*run)(const EmbeddedAlterSystem::Session&, const QString& sql, const Tokens& t, int at);
};

const Form kForms[] = {
    {"KILL", KillSession},
    {"SET", Set},
    {"CHECKPOINT", LogForm},
    {"SWITCH", LogForm},
};

} // namespace

bool EmbeddedAlterSystem::Run(const Session& s, const QString& sql)
{
    const Tokens t = EmbeddedLexer::Tokens(sql);
    if (!EmbeddedLexer::IsWordAt(t, 0, "ALTER") || !EmbeddedLexer::IsWordAt(t, 1, "SYSTEM"))
        return false;
    for (const Form& f : kForms)
        if (EmbeddedLexer::IsWordAt(t, 2, f.word)) {
            f.run(s, sql, t, 2);
            return true;
        }
    throw OraError::Server(2065, QStringLiteral("illegal option for ALTER SYSTEM"));
}
