#include "ora/embedded/EmbeddedDropDdl.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedInstanceViews.h"
#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedRedoLog.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedStorageViews.h"

#include <QRegularExpression>

namespace {
const char* kDropName = "(\"[^\"]+\"|[A-Za-z][\\w$#]*)";

QRegularExpressionMatch DropMatch(const QString& pattern, const QString& sql)
{
    return QRegularExpression(QString(pattern).replace(QLatin1String("%N"), QLatin1String(kDropName)),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption)
        .match(sql);
}

QString DropName(const QString& written)
{
    return written.startsWith(u'"') ? written.mid(1, written.size() - 2) : written.toUpper();
}

void NeedsDba(const EmbeddedDropDdl::Session& s)
{
    if (!s.dba)
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
}

// A kind of which the instance keeps nothing: whatever the statement names does not exist.
[[noreturn]] void NoneKept(const EmbeddedDropDdl::Session& s, const QRegularExpressionMatch& m)
{
    const QString kind = m.captured(1).simplified().toUpper();
    const bool schemaLess = kind == QLatin1String("DIRECTORY") || kind == QLatin1String("OUTLINE");
    const bool forced = !m.captured(4).isEmpty();
    if ((schemaLess && !m.captured(2).isEmpty())
        || (forced && kind != QLatin1String("INDEXTYPE") && kind != QLatin1String("OPERATOR")))
        throw OraError::Server(933, QStringLiteral("SQL command not properly ended"));
    if (kind == QLatin1String("OUTLINE")) {
        NeedsDba(s); // DROP ANY OUTLINE
        throw OraError::Server(18002, QStringLiteral("the specified outline does not exist"));
    }
    // the kinds with an error of their own
    if (kind == QLatin1String("INDEXTYPE"))
        throw OraError::Server(29833, QStringLiteral("indextype does not exist"));
    if (kind == QLatin1String("OPERATOR"))
        throw OraError::Server(29807, QStringLiteral("specified operator does not exist"));
    const QString name = DropName(m.captured(3));
    throw OraError::Server(4043, QStringLiteral("object %1 does not exist")
                                     .arg(m.captured(2).isEmpty() ? name : DropName(m.captured(2)) + u'.' + name));
}

void DropTablespace(const EmbeddedDropDdl::Session& s, const QString& name)
{
    NeedsDba(s);
    if (name == QLatin1String("SYSTEM"))
        throw OraError::Server(1550, QStringLiteral("cannot drop system tablespace"));
    if (EmbeddedSql::Rows(s.db, QStringLiteral("SELECT 1 FROM temp.\"DBA_TABLESPACES\" WHERE TABLESPACE_NAME = ?1"), {name}).isEmpty())
        throw OraError::Server(959, QStringLiteral("tablespace '%1' does not exist").arg(name));
    if (name == QLatin1String("USERS"))
        throw OraError::Server(12919, QStringLiteral("Can not drop the default permanent tablespace"));
    if (name == QLatin1String("TEMP"))
        throw OraError::Server(12906, QStringLiteral("cannot drop default temporary tablespace"));
    throw OraError::Server(3001, QStringLiteral("unimplemented feature (DROP TABLESPACE in the demo instance)"));
}

void DropRollbackSegment(const EmbeddedDropDdl::Session& s, const QString& name)
{
    NeedsDba(s);
    EmbeddedInstanceViews::Refresh(s.db, s.user, s.dba);
    // the instance's undo is managed automatically: its own segments are no one's to drop
    if (!EmbeddedSql::Rows(s.db, QStringLiteral("SELECT 1 FROM temp.\"DBA_ROLLBACK_SEGS\" WHERE SEGMENT_NAME = ?1"), {name}).isEmpty())
        throw OraError::Server(30019, QStringLiteral("Illegal rollback Segment operation in Automatic Undo mode"));
    throw OraError::Server(1534, QStringLiteral("rollback segment '%1' doesn't exist").arg(name));
}

void DropLogGroup(const EmbeddedDropDdl::Session& s, qint64 group)
{
    NeedsDba(s);
    const int current = EmbeddedDropDdl::CurrentLogGroup(s.db, s.user);
    if (EmbeddedSql::Rows(s.db, QStringLiteral("SELECT 1 FROM temp.\"V$LOGFILE\" WHERE \"GROUP#\" = ?1"), {QString::number(group)})
            .isEmpty())
        throw OraError::Server(359, QStringLiteral("logfile group %1 does not exist").arg(group));
    if (group == current)
        throw OraError::Server(1623, QStringLiteral("log %1 is current log for instance DEMO (thread 1) - cannot drop").arg(group));
    // each group is a file's write-ahead log, which goes only with its file
    throw OraError::Server(3001, QStringLiteral("unimplemented feature (ALTER DATABASE DROP LOGFILE in the demo instance)"));
}
} // namespace

QStringList EmbeddedDropDdl::Views(bool dba)
{
    const QString dimension = QStringLiteral("DIMENSION_NAME, INVALID, COMPILE_STATE, REVISION");
    const QString none = QStringLiteral(" FROM (SELECT NULL AS OWNER, NULL AS DIMENSION_NAME, NULL AS INVALID, NULL AS COMPILE_STATE,"
                                        " NULL AS REVISION) WHERE 0");
    QStringList out;
    out << QStringLiteral("CREATE TEMP VIEW \"ALL_DIMENSIONS\" AS SELECT OWNER, %1%2").arg(dimension, none)
        << QStringLiteral("CREATE TEMP VIEW \"USER_DIMENSIONS\" AS SELECT %1%2").arg(dimension, none);
    const QString outline = QStringLiteral("NAME, CATEGORY, USED, TIMESTAMP, VERSION, SQL_TEXT, SIGNATURE, COMPATIBLE, ENABLED, FORMAT,"
                                           " MIGRATED");
    const QString noOutline = QStringLiteral(" FROM (SELECT NULL AS NAME, NULL AS OWNER, NULL AS CATEGORY, NULL AS USED, NULL AS TIMESTAMP,"
                                             " NULL AS VERSION, NULL AS SQL_TEXT, NULL AS SIGNATURE, NULL AS COMPATIBLE, NULL AS ENABLED,"
                                             " NULL AS FORMAT, NULL AS MIGRATED) WHERE 0");
    out << QStringLiteral("CREATE TEMP VIEW \"USER_OUTLINES\" AS SELECT %1%2").arg(outline, noOutline);
    if (dba)
        out << QStringLiteral("CREATE TEMP VIEW \"DBA_DIMENSIONS\" AS SELECT OWNER, %1%2").arg(dimension, none)
            << QStringLiteral("CREATE TEMP VIEW \"DBA_OUTLINES\" AS SELECT NAME, OWNER, %1%2")
                   .arg(QString(outline).remove(QStringLiteral("NAME, ")), noOutline);
    return out;
}

int EmbeddedDropDdl::CurrentLogGroup(sqlite3* db, const QString& user)
{
    EmbeddedStorageViews::Refresh(db, user, false);
    return EmbeddedRedoLog::CurrentGroup(db, user);
}

void EmbeddedDropDdl::RefuseEmptyNames(const QString& sql)
{
    for (const EmbeddedLexer::Token& t : EmbeddedLexer::Tokens(sql))
        if (t.kind == EmbeddedLexer::Kind::Quoted && t.text.isEmpty())
            throw OraError::Server(1741, QStringLiteral("illegal zero-length identifier"), t.pos);
}

bool EmbeddedDropDdl::Run(const Session& s, const QString& sql)
{
    RefuseEmptyNames(sql);
    QRegularExpressionMatch m;
    // An ordinary index has no FORCE: only a domain index, of which the instance has none.
    if ((m = DropMatch(QStringLiteral("^\\s*DROP\\s+INDEX\\s+(?:%N\\s*\\.\\s*)?%N\\s+FORCE\\s*;?\\s*$"), sql)).hasMatch()) {
        if (EmbeddedSql::Rows(s.db, QStringLiteral("SELECT 1 FROM temp.\"ALL_INDEXES\" WHERE OWNER = ?1 AND INDEX_NAME = ?2"),
                              {m.captured(1).isEmpty() ? s.schema : DropName(m.captured(1)), DropName(m.captured(2))})
                .isEmpty())
            throw OraError::Server(1418, QStringLiteral("specified index does not exist"));
        throw OraError::Server(29862, QStringLiteral("cannot specify FORCE option for dropping non-domain index"));
    }
    if ((m = DropMatch(QStringLiteral("^\\s*DROP\\s+(DIMENSION|DIRECTORY|INDEXTYPE|JAVA\\s+(?:CLASS|RESOURCE|SOURCE)|LIBRARY|OPERATOR|OUTLINE)"
                                      "\\s+(?:%N\\s*\\.\\s*)?%N(\\s+FORCE)?\\s*;?\\s*$"),
                       sql))
            .hasMatch())
        NoneKept(s, m);
    if ((m = DropMatch(QStringLiteral("^\\s*DROP\\s+TABLESPACE\\s+%N(?:\\s+INCLUDING\\s+CONTENTS(?:\\s+(?:AND|KEEP)\\s+DATAFILES)?"
                                      "(?:\\s+CASCADE\\s+CONSTRAINTS)?)?\\s*;?\\s*$"),
                       sql))
            .hasMatch())
        DropTablespace(s, DropName(m.captured(1)));
    if ((m = DropMatch(QStringLiteral("^\\s*DROP\\s+ROLLBACK\\s+SEGMENT\\s+%N\\s*;?\\s*$"), sql)).hasMatch())
        DropRollbackSegment(s, DropName(m.captured(1)));
    if ((m = DropMatch(QStringLiteral("^\\s*ALTER\\s+DATABASE\\s+DROP\\s+(?:STANDBY\\s+)?LOGFILE\\s+GROUP\\s+(\\d+)\\s*;?\\s*$"), sql)).hasMatch())
        DropLogGroup(s, m.captured(1).toLongLong());
    return false;
}
