#include "ora/embedded/EmbeddedStorageAlter.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedInstanceViews.h"
#include "ora/embedded/EmbeddedRedoLog.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedStorageViews.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace {
const char* kAlterName = "(\"[^\"]+\"|[A-Za-z][\\w$#]*)";
// One file as a statement names it: its name in quotes, or its number.
const char* kAlterFile = "(?:'(?:[^']|'')*'|\\d+)";

// How long a checkpoint or a switch waits for the sessions still reading a log.
constexpr int kLogWaitMs = 5000;

QRegularExpressionMatch AlterMatch(const QString& pattern, const QString& sql)
{
    return QRegularExpression(QString(pattern)
                                  .replace(QLatin1String("%N"), QLatin1String(kAlterName))
                                  .replace(QLatin1String("%F"), QStringLiteral("(%1(?:\\s*,\\s*%1)*)").arg(QLatin1String(kAlterFile))),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption)
        .match(sql);
}

QString AlterName(const QString& written)
{
    return written.startsWith(u'"') ? written.mid(1, written.size() - 2) : written.toUpper();
}

bool ClauseMatches(const char* pattern, const QString& clause)
{
    return QRegularExpression(QLatin1String(pattern)).match(clause).hasMatch();
}

void AlterNeedsDba(const EmbeddedStorageAlter::Session& s)
{
    if (!s.dba)
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
}

[[noreturn]] void CannotChange(const QString& what)
{
    throw OraError::Server(3001, QStringLiteral("unimplemented feature (%1 in the demo instance)").arg(what));
}

// The files a statement names, each as written: a name without its quotes, or a number.
QStringList FilesNamed(const QString& list)
{
    QStringList out;
    static const QRegularExpression one{QLatin1String(kAlterFile)};
    for (auto it = one.globalMatch(list); it.hasNext();) {
        const QString f = it.next().captured(0);
        out << (f.startsWith(u'\'') ? f.mid(1, f.size() - 2).replace(QLatin1String("''"), QLatin1String("'")) : f);
    }
    return out;
}

[[noreturn]] void NoSuchFile(const QString& written)
{
    throw OraError::Server(1516, QStringLiteral("nonexistent log file, data file, or temporary file \"%1\" in the current container").arg(written));
}

// The data file a statement names (by name or number); nullopt when the database has none.
std::optional<EmbeddedStorageViews::File> DataFile(const EmbeddedStorageAlter::Session& s, const QString& written)
{
    bool number = false;
    const int id = written.toInt(&number);
    for (const auto& f : EmbeddedStorageViews::Files(s.db, s.user))
        if (number ? f.id == id : QFileInfo(f.path).absoluteFilePath() == written)
            return f;
    return std::nullopt;
}

bool IsLogMember(const EmbeddedStorageAlter::Session& s, const QString& written)
{
    for (const auto& l : EmbeddedStorageViews::Logs(s.db, s.user))
        if (l.member == written)
            return true;
    return false;
}

[[noreturn]] void SystemStaysOnline()
{
    throw OraError::Server(1541, QStringLiteral("system tablespace cannot be brought offline; shut down if necessary"));
}

// V$DATABASE: the instance runs without archiving, so no file may go offline that would need
// media recovery to come back.
[[noreturn]] void NeedsMediaRecovery()
{
    throw OraError::Server(1145, QStringLiteral("offline immediate disallowed unless media recovery enabled"));
}

qint64 SizeBytes(const QString& number, const QString& unit)
{
    const int shift = unit.isEmpty() ? 0 : 10 * (int(QStringLiteral("KMGT").indexOf(unit.toUpper())) + 1);
    return number.toLongLong() << shift;
}

void AlterTablespace(const EmbeddedStorageAlter::Session& s, const QString& written, const QString& clause)
{
    static const QSet<QString> options{
        QStringLiteral("ONLINE"),     QStringLiteral("OFFLINE"),    QStringLiteral("READ"),       QStringLiteral("LOGGING"),
        QStringLiteral("NOLOGGING"),  QStringLiteral("FORCE"),      QStringLiteral("NO"),         QStringLiteral("BEGIN"),
        QStringLiteral("END"),        QStringLiteral("RENAME"),     QStringLiteral("DROP"),       QStringLiteral("DATAFILE"),
        QStringLiteral("TEMPFILE"),   QStringLiteral("RESIZE"),     QStringLiteral("AUTOEXTEND"), QStringLiteral("DEFAULT"),
        QStringLiteral("MINIMUM"),    QStringLiteral("COALESCE"),   QStringLiteral("SHRINK"),     QStringLiteral("PERMANENT"),
        QStringLiteral("TEMPORARY"),  QStringLiteral("RETENTION"),  QStringLiteral("FLASHBACK"),  QStringLiteral("ENCRYPTION"),
        QStringLiteral("TABLESPACE"), QStringLiteral("LOST")};
    const bool offline = ClauseMatches("^OFFLINE( (NORMAL|TEMPORARY|IMMEDIATE|FOR RECOVER))?$", clause);
    const QString first = clause.section(u' ', 0, 0);
    if (!options.contains(first) || (first == QLatin1String("OFFLINE") && !offline)
        || (first == QLatin1String("READ") && !ClauseMatches("^READ (ONLY|WRITE)$", clause))
        || ((first == QLatin1String("ONLINE") || first.endsWith(QLatin1String("LOGGING"))) && clause != first))
        throw OraError::Server(2142, QStringLiteral("missing or invalid ALTER TABLESPACE option"));
    AlterNeedsDba(s);
    const QString name = AlterName(written);
    if (EmbeddedSql::Rows(s.db, QStringLiteral("SELECT 1 FROM temp.\"DBA_TABLESPACES\" WHERE TABLESPACE_NAME = ?1"), {name}).isEmpty())
        throw OraError::Server(959, QStringLiteral("tablespace '%1' does not exist").arg(name));
    const bool system = name == QLatin1String("SYSTEM");
    if (offline && system)
        SystemStaysOnline();
    if (clause == QLatin1String("OFFLINE IMMEDIATE"))
        NeedsMediaRecovery();
    if (clause == QLatin1String("READ ONLY") && system)
        throw OraError::Server(1643, QStringLiteral("system tablespace can not be made read only"));
    // every tablespace of the instance is writeable
    if (clause == QLatin1String("READ WRITE"))
        throw OraError::Server(1646, QStringLiteral("tablespace '%1' is not read only - cannot make read write").arg(name));
    CannotChange(QStringLiteral("ALTER TABLESPACE"));
}

void AlterFiles(const EmbeddedStorageAlter::Session& s, bool temporary, const QString& list, const QString& clause)
{
    const QRegularExpressionMatch resize =
        QRegularExpression(QStringLiteral("^RESIZE (\\d+) ?([KMGT])?$")).match(clause);
    if (!resize.hasMatch()
        && !ClauseMatches("^(ONLINE|OFFLINE( FOR DROP)?|END BACKUP|AUTOEXTEND (OFF|ON( NEXT \\d+ ?[KMGT]?)?( MAXSIZE (UNLIMITED|\\d+ ?[KMGT]?))?))$", clause)
        && !(temporary && ClauseMatches("^DROP( INCLUDING DATAFILES)?$", clause)))
        throw OraError::Server(2231, QStringLiteral("missing or invalid option to ALTER DATABASE"));
    AlterNeedsDba(s);
    // The instance has no temporary files.
    QVector<EmbeddedStorageViews::File> files;
    for (const QString& written : FilesNamed(list)) {
        const auto f = temporary ? std::nullopt : DataFile(s, written);
        if (!f)
            NoSuchFile(written);
        files << *f;
    }
    for (const auto& f : files) {
        if (clause == QLatin1String("OFFLINE")) {
            if (f.tablespace == QLatin1String("SYSTEM"))
                SystemStaysOnline();
            NeedsMediaRecovery();
        }
        if (resize.hasMatch()) {
            const EmbeddedStorageViews::Size size = EmbeddedStorageViews::SizeOf(s.db, f.schema);
            if (SizeBytes(resize.captured(1), resize.captured(2)) < (size.pages - size.freePages) * size.pageSize)
                throw OraError::Server(3297, QStringLiteral("file contains used data beyond requested RESIZE value"));
        }
    }
    CannotChange(QStringLiteral("ALTER DATABASE DATAFILE"));
}

void RenameFiles(const EmbeddedStorageAlter::Session& s, const QString& from)
{
    AlterNeedsDba(s);
    for (const QString& written : FilesNamed(from))
        if ((!written.isEmpty() && written.at(0).isDigit()) || (!DataFile(s, written) && !IsLogMember(s, written)))
            NoSuchFile(written);
    CannotChange(QStringLiteral("ALTER DATABASE RENAME FILE"));
}

void AlterRollbackSegment(const EmbeddedStorageAlter::Session& s, const QString& written, const QString& clause)
{
    if (!ClauseMatches("^(ONLINE|OFFLINE|SHRINK( TO \\d+ ?[KMGT]?)?|STORAGE ?\\(.*\\))$", clause))
        throw OraError::Server(922, QStringLiteral("missing or invalid option"));
    AlterNeedsDba(s);
    const QString name = AlterName(written);
    EmbeddedInstanceViews::Refresh(s.db, s.user, s.dba);
    // as DROP ROLLBACK SEGMENT: the automatic undo's own segments are no one's to change
    if (!EmbeddedSql::Rows(s.db, QStringLiteral("SELECT 1 FROM temp.\"DBA_ROLLBACK_SEGS\" WHERE SEGMENT_NAME = ?1"), {name}).isEmpty())
        throw OraError::Server(30019, QStringLiteral("Illegal rollback Segment operation in Automatic Undo mode"));
    throw OraError::Server(1534, QStringLiteral("rollback segment '%1' doesn't exist").arg(name));
}

// The clause after the name, in capitals with single blanks, without a closing ";".
QString ClauseOf(const QString& rest)
{
    QString c = rest.simplified().toUpper();
    if (c.endsWith(u';'))
        c = c.chopped(1).trimmed();
    return c.replace(QLatin1String(" ("), QLatin1String("(")).replace(QLatin1String("( "), QLatin1String("("));
}
} // namespace

bool EmbeddedStorageAlter::RunSystem(const Session& s, const QString& sql)
{
    const bool checkpoint = AlterMatch(QStringLiteral("^\\s*ALTER\\s+SYSTEM\\s+CHECKPOINT(?:\\s+(?:GLOBAL|LOCAL))?\\s*;?\\s*$"), sql).hasMatch();
    if (!checkpoint && !AlterMatch(QStringLiteral("^\\s*ALTER\\s+SYSTEM\\s+SWITCH\\s+LOGFILE\\s*;?\\s*$"), sql).hasMatch())
        return false;
    AlterNeedsDba(s);
    if (checkpoint) {
        // What a session still reads from a log stays there (V$LOG shows it ACTIVE).
        EmbeddedRedoLog::Checkpoint(s.db, s.user, kLogWaitMs);
    } else if (!EmbeddedRedoLog::Switch(s.db, s.user, kLogWaitMs)) {
        CannotChange(QStringLiteral("a log switch while another session's transaction reads from the log"));
    }
    return true;
}

bool EmbeddedStorageAlter::Run(const Session& s, const QString& sql)
{
    QRegularExpressionMatch m;
    if ((m = AlterMatch(QStringLiteral("^\\s*ALTER\\s+TABLESPACE\\s+%N(.*)$"), sql)).hasMatch()) {
        AlterTablespace(s, m.captured(1), ClauseOf(m.captured(2)));
        return true;
    }
    if ((m = AlterMatch(QStringLiteral("^\\s*ALTER\\s+DATABASE\\s+(DATAFILE|TEMPFILE)\\s+%F(.*)$"), sql)).hasMatch()) {
        AlterFiles(s, m.captured(1).toUpper() == QLatin1String("TEMPFILE"), m.captured(2), ClauseOf(m.captured(3)));
        return true;
    }
    if ((m = AlterMatch(QStringLiteral("^\\s*ALTER\\s+DATABASE\\s+RENAME\\s+FILE\\s+%F\\s+TO\\s+%F\\s*;?\\s*$"), sql)).hasMatch()) {
        RenameFiles(s, m.captured(1));
        return true;
    }
    if ((m = AlterMatch(QStringLiteral("^\\s*ALTER\\s+ROLLBACK\\s+SEGMENT\\s+%N(.*)$"), sql)).hasMatch()) {
        AlterRollbackSegment(s, m.captured(1), ClauseOf(m.captured(2)));
        return true;
    }
    return false;
}
