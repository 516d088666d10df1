#include "ora/embedded/EmbeddedSeedRunner.h"

#include "ora/core/OraBind.h"
#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedConnection.h"
#include "ora/embedded/EmbeddedInstance.h"

#include <QRegularExpression>

#include <memory>

void EmbeddedSeedRunner::Run(const QString& script)
{
    std::unique_ptr<EmbeddedConnection> conn;
    QString pending;
    bool inUnit = false;
    static const QRegularExpression userRe(
        QStringLiteral("^CREATE\\s+USER\\s+(\\w+)\\s+IDENTIFIED\\s+BY\\s+(\\S+?)(\\s+PASSWORD\\s+EXPIRE)?\\s*;$"),
        QRegularExpression::CaseInsensitiveOption);
    // Roles and system privileges the users are made with, before anyone logs on.
    static const QRegularExpression grantRe(QStringLiteral("^GRANT\\s+(\\w+(?:\\s*,\\s*\\w+)*)\\s+TO\\s+(\\w+)(\\s+WITH\\s+ADMIN\\s+OPTION)?\\s*;$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // SQL*Plus's "CONNECT user/password": the seed runs trusted, so only the user counts.
    static const QRegularExpression connectRe(QStringLiteral("^CONNECT\\s+(\\w+)(?:/\\S*)?\\s*;?$"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression unitRe(
        QStringLiteral("^\\s*CREATE\\s+(OR\\s+REPLACE\\s+)?(PROCEDURE|FUNCTION|PACKAGE|TRIGGER|TYPE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    int lineNo = 0;
    auto run = [&](const QString& stmt) {
        if (!conn)
            throw OraError::Server(1012, QStringLiteral("not logged on (seed line %1)").arg(lineNo));
        QVector<OraBind> none;
        try {
            conn->Execute(stmt, none);
        } catch (const OraError& e) {
            throw OraError(e.Number(), QStringLiteral("%1 (demo seed line %2)").arg(e.Description()).arg(lineNo));
        }
    };
    for (const QString& raw : script.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        ++lineNo;
        const QString line = raw.trimmed();
        if (inUnit) {
            if (line == QLatin1String("/")) {
                run(pending);
                pending.clear();
                inUnit = false;
            } else {
                pending += raw + QStringLiteral("\n");
            }
            continue;
        }
        if (pending.isEmpty() && (line.isEmpty() || line.startsWith(QLatin1String("--"))))
            continue;
        if (pending.isEmpty()) {
            const auto u = userRe.match(line);
            if (u.hasMatch()) {
                EmbeddedInstance::Get().CreateUser(u.captured(1), u.captured(2), !u.captured(3).isEmpty());
                continue;
            }
            if (const auto g = grantRe.match(line); !conn && g.hasMatch()) {
                EmbeddedInstance::Get().Grant(g.captured(2), g.captured(1).split(u','), !g.captured(3).isEmpty());
                continue;
            }
            if (const auto c = connectRe.match(line); c.hasMatch()) {
                conn.reset();
                conn = std::make_unique<EmbeddedConnection>(c.captured(1), QString(), true);
                continue;
            }
            if (unitRe.match(line).hasMatch()) {
                inUnit = true;
                pending = raw + QStringLiteral("\n");
                continue;
            }
        }
        pending += raw + QStringLiteral("\n");
        if (line.endsWith(QLatin1Char(';'))) {
            QString stmt = pending.trimmed();
            stmt.chop(1);
            run(stmt);
            pending.clear();
        }
    }
}
