#pragma once
// Logons to the demo instance and query results as text, for tests of its dictionary.
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraTypes.h"
#include "ora/core/OraValue.h"

#include <QStringList>

inline OraDatabasePtr DemoLogon(const QString& credentials = QStringLiteral("demo/demo"))
{
    return OraSession::Create()->OpenDatabase(QStringLiteral("DEMO"), credentials);
}

// Each row's values joined by "|".
inline QStringList DemoRows(const OraDatabasePtr& db, const QString& sql)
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
