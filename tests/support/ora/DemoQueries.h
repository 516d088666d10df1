#pragma once
// Logons to the demo instance and the rows and server codes its statements give.
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraTypes.h"
#include "ora/core/OraValue.h"

#include <QStringList>

#include <functional>

inline OraDatabasePtr Logon(const QString& credentials = QStringLiteral("demo/demo"))
{
    return OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), credentials);
}

// Every row, its cells joined by "|".
inline QStringList Rows(const OraDatabasePtr& db, const QString& sql)
{
    QStringList out;
    auto dyn = db->CreateDynaset(sql, OraDyn::ReadOnly);
    while (!dyn->IsEOF()) {
        QStringList cells;
        for (int i = 0; i < dyn->Fields().Count(); ++i)
            cells << dyn->Fields()[i].Value().ToInvariantString();
        out << cells.join(QLatin1Char('|'));
        dyn->MoveNext();
    }
    return out;
}

// The SID of the database's own session.
inline QString OwnSid(const OraDatabasePtr& db)
{
    return Rows(db, QStringLiteral("select sid from v$mystat where rownum <= 1")).value(0);
}

// The server's code of the failure, 0 when it ran; text, when given, takes its message.
inline int ErrorCode(const std::function<void()>& f, QString* text = nullptr)
{
    try {
        f();
    } catch (const OraError& e) {
        if (text)
            *text = e.Description();
        return e.ServerCode();
    }
    return 0;
}
