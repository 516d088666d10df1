#pragma once

#include "ora/OraDatabase.h"
#include "ora/OraParameter.h"
#include "ora/OraParameters.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypes.h"

#include <QString>
#include <QStringList>

#include <cstddef>

#include <gtest/gtest.h>

// Tables of PL/SQL blocks and what the demo instance answers each: its DBMS_OUTPUT lines, or
// the error stack the client gets.
class PlsqlBlocks {
public:
    struct Block {
        const char* block;
        const char* result; // the output lines joined by "|"; for a failing block its error stack
        bool fails = false;
    };

    // The block's output lines, or its error stack.
    static QString Run(const OraDatabasePtr& db, const QString& block)
    {
        db->ExecuteSQL(QStringLiteral("begin dbms_output.enable(null); end;"));
        QString failure;
        try {
            db->ExecuteSQL(block);
        } catch (const OraError& e) {
            failure = e.Description();
        }
        OraParameters& p = db->Parameters();
        p.Remove(QStringLiteral("lines"));
        p.Remove(QStringLiteral("n"));
        p.AddTable(QStringLiteral("lines"), OraParamDir::Output, OraType::Varchar2, 1000, 32767);
        p.Add(QStringLiteral("n"), OraValue(1000), OraParamDir::InputOutput, OraType::Number);
        db->ExecuteSQL(QStringLiteral("begin dbms_output.get_lines(:lines, :n); end;"));
        QStringList lines;
        for (int i = 0; i < p[QStringLiteral("n")].Value().ToInt64(); ++i)
            lines << p[QStringLiteral("lines")].ElementValue(i).ToString();
        p.Remove(QStringLiteral("lines"));
        p.Remove(QStringLiteral("n"));
        db->ExecuteSQL(QStringLiteral("begin dbms_output.disable; end;"));
        if (!failure.isEmpty())
            return failure;
        return lines.join(u'|');
    }

    // A block's answer as Run gives it; for a statement, its error's text (empty when it ran),
    // in a transaction of its own that is rolled back.
    static QString BlockOrStatement(const OraDatabasePtr& db, const QString& sql)
    {
        if (sql.startsWith(QLatin1String("begin")) || sql.startsWith(QLatin1String("declare")))
            return Run(db, sql);
        db->Session()->BeginTrans();
        QString failure;
        try {
            db->ExecuteSQL(sql);
        } catch (const OraError& e) {
            failure = e.Description();
        }
        db->Session()->Rollback();
        return failure;
    }

    template <size_t N> static void RunAll(const OraDatabasePtr& db, const Block (&blocks)[N])
    {
        for (const Block& b : blocks) {
            SCOPED_TRACE(b.block);
            EXPECT_EQ(Run(db, QString::fromUtf8(b.block)), QString::fromUtf8(b.result));
        }
    }
};
