#pragma once
// Lines of SQL run on the demo instance, each with the result Oracle gives or the number of
// Oracle's error: the contract tables of the embedded driver.
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypes.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

// Drops what an earlier run may have left; what is not there is no fault.
inline void DropAll(const OraDatabasePtr& db, std::initializer_list<const char*> drops)
{
    for (const char* drop : drops) {
        try {
            db->ExecuteSQL(QString::fromUtf8(drop));
        } catch (const OraError&) {
        }
    }
}

// The rows of a query, values joined by "|" and rows by ";"; NULL as "~".
inline QString JoinedRows(const OraDatabasePtr& db, const QString& sql)
{
    auto dyn = db->CreateDynaset(sql, OraDyn::ReadOnly);
    QStringList rows;
    for (; !dyn->IsEOF(); dyn->MoveNext()) {
        QStringList values;
        for (int i = 0; i < dyn->Fields().Count(); ++i) {
            const OraValue v = dyn->Fields()[i].Value();
            values << (v.IsNull() ? QStringLiteral("~") : v.ToInvariantString());
        }
        rows << values.join(u'|');
    }
    return rows.join(u';');
}

struct SqlLine {
    const char* sql;
    const char* result; // null when the last statement fails
    int error = 0;
};

// How a line's last statement runs: always as a query; as a query when it is a SELECT; or as
// a query when it has a result to give or follows other statements.
enum class Last { Query, QueryIfSelect, QueryIfResult };

// Runs each line's ";;"-separated statements after `reset`, `before` ahead of them, and
// compares the last one's rows or Oracle's error.
template <size_t N>
void RunLines(const OraDatabasePtr& db, const SqlLine (&lines)[N], Last last, const std::function<void()>& reset,
              const char* before = "")
{
    for (const SqlLine& line : lines) {
        SCOPED_TRACE(line.sql);
        reset();
        const QStringList steps = (QString::fromUtf8(before) + QString::fromUtf8(line.sql)).split(QStringLiteral(";;"));
        int code = 0;
        QString got;
        try {
            for (int i = 0; i + 1 < steps.size(); ++i)
                db->ExecuteSQL(steps[i].trimmed());
            const QString final = steps.back().trimmed();
            const bool query = last == Last::Query || (last == Last::QueryIfSelect && final.startsWith(QLatin1String("select")))
                               || (last == Last::QueryIfResult && (steps.size() > 1 || line.result));
            if (query)
                got = JoinedRows(db, final);
            else
                db->ExecuteSQL(final);
        } catch (const OraError& e) {
            code = e.ServerCode();
            got = e.Description();
        }
        if (line.result) {
            EXPECT_EQ(code, 0) << got.toStdString();
            EXPECT_EQ(got, QString::fromUtf8(line.result));
        } else {
            EXPECT_EQ(code, line.error) << got.toStdString();
            EXPECT_TRUE(got.startsWith(QStringLiteral("ORA-%1: ").arg(line.error, 5, 10, QLatin1Char('0')))) << got.toStdString();
        }
    }
}
