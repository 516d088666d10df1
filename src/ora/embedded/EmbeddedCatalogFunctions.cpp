#include "ora/embedded/EmbeddedCatalogFunctions.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedAggregates.h"
#include "ora/embedded/EmbeddedCheckConditions.h"
#include "ora/embedded/EmbeddedColumnRules.h"
#include "ora/embedded/EmbeddedDeferredRows.h"
#include "ora/embedded/EmbeddedPartitions.h"
#include "ora/embedded/EmbeddedQueryFunctions.h"
#include "ora/embedded/EmbeddedCursor.h"
#include "ora/embedded/EmbeddedDateTime.h"
#include "ora/embedded/EmbeddedDefaultOnNull.h"
#include "ora/embedded/EmbeddedFunctionValues.h"
#include "ora/embedded/EmbeddedLobLocator.h"
#include "ora/embedded/EmbeddedNames.h"
#include "ora/embedded/EmbeddedNumber.h"
#include "ora/embedded/EmbeddedNumberFormat.h"
#include "ora/embedded/EmbeddedOracleOps.h"
#include "ora/embedded/EmbeddedRegexp.h"
#include "ora/embedded/EmbeddedSessionState.h"
#include "ora/embedded/EmbeddedSqlTranslator.h"
#include "ora/embedded/EmbeddedViewConstraints.h"
#include "ora/embedded/EmbeddedWordSet.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

namespace {
void TypePart(sqlite3_context* c, int, sqlite3_value** a)
{
    // tvk_type(decl, part): 0 name, 1 length in bytes, 2 precision, 3 scale, 4 length in
    // characters, 5 the length's unit (C or B), as the dictionary says.
    const QString decl = EmbeddedFunctionValues::Text(a[0]).trimmed().toUpper();
    const int part = sqlite3_value_int(a[1]);
    if (const auto dt = EmbeddedDateTime::TypeOf(decl)) {
        if (part == 0)
            EmbeddedFunctionValues::ResultText(c, dt->Name());
        else if (part == 1)
            sqlite3_result_int(c, dt->Length());
        else if (part == 2 && (dt->code == 189 || dt->code == 190))
            sqlite3_result_int(c, dt->leading);
        else if (part == 3)
            sqlite3_result_int(c, dt->fraction);
        else
            sqlite3_result_null(c);
        return;
    }
    const int open = decl.indexOf(QLatin1Char('('));
    QString name = (open < 0 ? decl : decl.left(open)).trimmed();
    QStringList args = open < 0 ? QStringList()
                                : decl.mid(open + 1, decl.indexOf(QLatin1Char(')')) - open - 1).split(QLatin1Char(','));
    // The ANSI number types are kept as the server's own: NUMBER, or FLOAT of so many bits.
    static const EmbeddedWordSet ansiNumber{"DEC", "DECIMAL", "NUMERIC", "SMALLINT"};
    if (ansiNumber.contains(name))
        name = args.isEmpty() ? QStringLiteral("INTEGER") : QStringLiteral("NUMBER");
    else if (name == QLatin1String("REAL") || name == QLatin1String("DOUBLE PRECISION")) {
        args = QStringList{name == QLatin1String("REAL") ? QStringLiteral("63") : QStringLiteral("126")};
        name = QStringLiteral("FLOAT");
    } else if (name == QLatin1String("BINARY_DOUBLE") || name == QLatin1String("BINARY_FLOAT")) {
        if (part == 1) {
            sqlite3_result_int(c, name == QLatin1String("BINARY_DOUBLE") ? 8 : 4);
            return;
        }
    }
    const bool number = name == QLatin1String("NUMBER") || name == QLatin1String("INTEGER") || name == QLatin1String("INT");
    static const QRegularExpression character(QStringLiteral("^N?(?:VAR)?CHAR(?:2|ACTER)?$"));
    if (character.match(name).hasMatch() && part != 2 && part != 3) {
        // An AL32UTF8 database keeps a character in up to 4 bytes, its national set in 2.
        const bool national = name.startsWith(u'N');
        const bool fixed = !name.contains(QLatin1String("VAR"));
        const QString given = args.value(0).trimmed();
        const int n = given.isEmpty() ? (fixed ? 1 : 4000) : given.section(QLatin1Char(' '), 0, 0).toInt();
        const bool inChars = national || given.endsWith(QLatin1String("CHAR"));
        if (part == 0)
            EmbeddedFunctionValues::ResultText(c, name == QLatin1String("VARCHAR") ? QStringLiteral("VARCHAR2") : name == QLatin1String("CHARACTER") ? QStringLiteral("CHAR") : name);
        else if (part == 1)
            sqlite3_result_int(c, inChars ? qMin(n * (national ? 2 : 4), fixed ? 2000 : 4000) : n);
        else if (part == 4)
            sqlite3_result_int(c, n);
        else
            EmbeddedFunctionValues::ResultText(c, inChars ? QStringLiteral("C") : QStringLiteral("B"));
        return;
    }
    if (part == 4 || part == 5) {
        if (part == 4)
            sqlite3_result_int(c, 0);
        else
            sqlite3_result_null(c);
        return;
    }
    switch (part) {
    case 0:
        EmbeddedFunctionValues::ResultText(c, name.isEmpty() ? QStringLiteral("VARCHAR2") : name == QLatin1String("INTEGER") || name == QLatin1String("INT") ? QStringLiteral("NUMBER") : name);
        return;
    case 1:
        if (number || name == QLatin1String("FLOAT"))
            sqlite3_result_int(c, 22);
        else if (name == QLatin1String("DATE"))
            sqlite3_result_int(c, 7);
        else if (name.contains(QLatin1String("LOB")))
            sqlite3_result_int(c, 4000);
        else if (!args.isEmpty())
            sqlite3_result_int(c, args[0].trimmed().section(QLatin1Char(' '), 0, 0).toInt());
        else if (name.startsWith(QLatin1String("TIMESTAMP")))
            sqlite3_result_int(c, 11);
        else
            sqlite3_result_int(c, 4000);
        return;
    case 2:
        if (number && !args.isEmpty())
            sqlite3_result_int(c, args[0].trimmed().toInt());
        else if (name == QLatin1String("FLOAT")) // binary digits
            sqlite3_result_int(c, args.isEmpty() ? 126 : args[0].trimmed().toInt());
        else
            sqlite3_result_null(c); // INTEGER too: NUMBER(*, 0) to the server
        return;
    default:
        if (number && args.size() > 1)
            sqlite3_result_int(c, args[1].trimmed().toInt());
        else if (number && !args.isEmpty())
            sqlite3_result_int(c, 0);
        else if (name == QLatin1String("INTEGER") || name == QLatin1String("INT"))
            sqlite3_result_int(c, 0);
        else
            sqlite3_result_null(c);
    }
}

// The CHECK constraints written in a CREATE TABLE text, in order: tvk_check(sql, n, 0) gives
// the n-th condition (from 1) as written, tvk_check(sql, n, 1) its CONSTRAINT name; NULL past the last.
void CheckPart(sqlite3_context* c, int, sqlite3_value** a)
{
    const QString sql = EmbeddedFunctionValues::Text(a[0]);
    const int wanted = sqlite3_value_int(a[1]);
    const QVector<EmbeddedCheckConditions::Check> checks = EmbeddedCheckConditions::Find(sql);
    if (wanted < 1 || wanted > checks.size()) {
        sqlite3_result_null(c);
        return;
    }
    const EmbeddedCheckConditions::Check& check = checks[wanted - 1];
    if (sqlite3_value_int(a[2]) == 0)
        EmbeddedFunctionValues::ResultText(c, EmbeddedCheckConditions::AsWritten(sql.mid(check.from, check.to - check.from)));
    else if (check.name.isEmpty())
        sqlite3_result_null(c);
    else
        EmbeddedFunctionValues::ResultText(c, check.name);
}

// tvk_updatable(schema, database, view, column id, 0|1|2): whether UPDATE, INSERT or DELETE
// through the view may write that column, 'YES' or 'NO'; NULL where the view's query tells too little.
void UpdatableColumn(sqlite3_context* c, int, sqlite3_value** a)
{
    const auto text = [&](int i) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(a[i]))); };
    QString answer;
    try {
        EmbeddedSqlTranslator translator(sqlite3_context_db_handle(c));
        answer = translator.UpdatableColumns(text(0), text(1), text(2)).value(sqlite3_value_int(a[3])).value(sqlite3_value_int(a[4]));
    } catch (const OraError&) {
        // a view that does not compile writes nothing
    }
    if (answer.isEmpty())
        sqlite3_result_null(c);
    else
        EmbeddedFunctionValues::ResultText(c, answer);
}

// tvk_written(text, condition): a CHECK condition held as the instance's expression, with the
// text it was written as.
void Written(sqlite3_context* c, int, sqlite3_value** a)
{
    sqlite3_result_value(c, a[1]);
}

// tvk_view_status(database, view): INVALID when the view no longer compiles (a table it reads
// is gone or changed), as the server marks it.
void ViewStatus(sqlite3_context* c, int, sqlite3_value** a)
{
    const QString sql = QStringLiteral("SELECT 1 FROM \"%1\".\"%2\"").arg(EmbeddedFunctionValues::Text(a[0]), EmbeddedFunctionValues::Text(a[1]).replace(u'"', QLatin1String("\"\"")));
    sqlite3_stmt* st = nullptr;
    const bool valid = sqlite3_prepare_v2(sqlite3_context_db_handle(c), sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK;
    sqlite3_finalize(st);
    EmbeddedFunctionValues::ResultText(c, valid ? QStringLiteral("VALID") : QStringLiteral("INVALID"));
}

// A CLOB's size as the layer counts it: UTF-16 characters of the stored UTF-8.
void Utf16Length(sqlite3_context* c, int, sqlite3_value** a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) {
        sqlite3_result_null(c);
        return;
    }
    const char* p = reinterpret_cast<const char*>(sqlite3_value_text(a[0]));
    sqlite3_result_int64(c, EmbeddedLobLocator::Utf16Length(p, sqlite3_value_bytes(a[0])));
}

} // namespace

void EmbeddedCatalogFunctions::Register(sqlite3* db)
{
    EmbeddedFunctionValues::Add(db, "tvk_type", 2, TypePart);
    EmbeddedFunctionValues::Add(db, "tvk_check", 3, CheckPart);
    EmbeddedFunctionValues::Add(db, "tvk_updatable", 5, UpdatableColumn, false);
    EmbeddedFunctionValues::Add(db, "tvk_written", 2, Written);
    EmbeddedFunctionValues::Add(db, "tvk_utf16_length", 1, Utf16Length);
    EmbeddedFunctionValues::Add(db, "tvk_view_status", 2, ViewStatus, false);
    EmbeddedViewConstraints::Register(db);
    EmbeddedDefaultOnNull::Register(db);
}
