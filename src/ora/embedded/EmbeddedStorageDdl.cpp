#include "ora/embedded/EmbeddedStorageDdl.h"

#include "ora/core/OraError.h"
#include "ora/embedded/EmbeddedObjectTimes.h"
#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedStorageViews.h"

#include <QRegularExpression>

namespace {
const char* kStorageName = "(\"[^\"]+\"|[A-Za-z][\\w$#]*)";

QRegularExpressionMatch StorageMatch(const QString& pattern, const QString& sql)
{
    return QRegularExpression(QString(pattern).replace(QLatin1String("%N"), QLatin1String(kStorageName)),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption)
        .match(sql);
}

QString NameOf(const QString& written)
{
    return written.startsWith(u'"') ? written.mid(1, written.size() - 2) : written.toUpper();
}

OraError NoFiles(const QString& what)
{
    return OraError::Server(3001, QStringLiteral("unimplemented feature (%1 in the demo instance)").arg(what));
}

void NeedsDba(const EmbeddedStorageDdl::Session& s)
{
    if (!s.dba)
        throw OraError::Server(1031, QStringLiteral("insufficient privileges"));
}

bool HasTablespace(const EmbeddedStorageDdl::Session& s, const QString& name)
{
    return !EmbeddedSql::Rows(s.db, QStringLiteral("SELECT 1 FROM temp.\"DBA_TABLESPACES\" WHERE TABLESPACE_NAME = ?1"), {name}).isEmpty();
}

void TablespaceMustExist(const EmbeddedStorageDdl::Session& s, const QString& name)
{
    if (!HasTablespace(s, name))
        throw OraError::Server(959, QStringLiteral("tablespace '%1' does not exist").arg(name));
}

// A file the statement names (its quoted literals) that the database already has.
void FilesMustBeNew(const EmbeddedStorageDdl::Session& s, const QString& files)
{
    EmbeddedStorageViews::Refresh(s.db, s.user, s.dba);
    static const QRegularExpression literal(QStringLiteral("'((?:[^']|'')*)'"));
    for (auto it = literal.globalMatch(files); it.hasNext();) {
        const QString name = it.next().captured(1).replace(QLatin1String("''"), QLatin1String("'"));
        if (!EmbeddedSql::Rows(s.db, QStringLiteral("SELECT 1 FROM temp.\"DBA_DATA_FILES\" WHERE FILE_NAME = ?1"), {name}).isEmpty())
            throw OraError::Server(1537, QStringLiteral("cannot add file '%1' - file already part of database").arg(name));
    }
}

void CreateLink(const EmbeddedStorageDdl::Session& s, const QRegularExpressionMatch& m)
{
    const bool isPublic = !m.captured(1).isEmpty();
    if (isPublic)
        NeedsDba(s);
    const QString owner = isPublic ? QStringLiteral("PUBLIC") : s.user;
    const QString name = NameOf(m.captured(2));
    // the user a link connects as: none for the connected user
    QString user;
    if (!m.captured(3).isEmpty())
        user = QStringLiteral("CURRENT_USER");
    else if (!m.captured(4).isEmpty())
        user = NameOf(m.captured(4));
    const QString host = m.captured(6).replace(QLatin1String("''"), QLatin1String("'"));
    if (!EmbeddedSql::Rows(s.db, QStringLiteral("SELECT 1 FROM tvkcat.db_links WHERE owner = ?1 AND db_link = ?2"), {owner, name}).isEmpty())
        throw OraError::Server(2011, QStringLiteral("duplicate database link name"));
    // the password stays with the statement: nothing here could connect with it
    EmbeddedSql::Run(s.db, QStringLiteral("INSERT INTO tvkcat.db_links VALUES (?1, ?2, ?3, ?4, datetime('now','localtime'))"),
                     {owner, name, user.isEmpty() ? QString() : user, host});
    EmbeddedSql::Run(s.db,
                     QStringLiteral("INSERT OR IGNORE INTO tvkcat.objects VALUES (?1, ?2, 'DATABASE LINK', 'VALID', datetime('now','localtime'))"),
                     {owner, name});
    EmbeddedObjectTimes::Touched(s.db, owner, name, QStringLiteral("DATABASE LINK"));
}

void DropLink(const EmbeddedStorageDdl::Session& s, const QRegularExpressionMatch& m)
{
    const bool isPublic = !m.captured(1).isEmpty();
    if (isPublic)
        NeedsDba(s);
    const QString owner = isPublic ? QStringLiteral("PUBLIC") : s.user;
    const QString name = NameOf(m.captured(2));
    if (EmbeddedSql::Rows(s.db, QStringLiteral("SELECT 1 FROM tvkcat.db_links WHERE owner = ?1 AND db_link = ?2"), {owner, name}).isEmpty())
        throw OraError::Server(2024, QStringLiteral("database link not found"));
    EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.db_links WHERE owner = ?1 AND db_link = ?2"), {owner, name});
    EmbeddedSql::Run(s.db, QStringLiteral("DELETE FROM tvkcat.objects WHERE owner = ?1 AND name = ?2 AND type = 'DATABASE LINK'"), {owner, name});
    EmbeddedObjectTimes::Dropped(s.db, owner, name, {QStringLiteral("DATABASE LINK")});
}
} // namespace

const char* EmbeddedStorageDdl::CatalogTables()
{
    return "CREATE TABLE IF NOT EXISTS db_links(owner TEXT, db_link TEXT, username TEXT, host TEXT, created DATE,"
           " PRIMARY KEY(owner, db_link));"
           "CREATE TABLE IF NOT EXISTS synonym_links(owner TEXT, synonym_name TEXT, db_link TEXT, PRIMARY KEY(owner, synonym_name));";
}

QStringList EmbeddedStorageDdl::Views(const QString& user, bool dba)
{
    const QString columns = QStringLiteral("owner AS OWNER, tvk_text(db_link) AS DB_LINK, tvk_text(username) AS USERNAME, host AS HOST,"
                                           " created AS CREATED");
    QStringList out;
    if (dba)
        out << QStringLiteral("CREATE TEMP VIEW \"DBA_DB_LINKS\" AS SELECT %1 FROM tvkcat.db_links").arg(columns);
    const QString own = QString(user).replace(QLatin1String("'"), QLatin1String("''"));
    out << QStringLiteral("CREATE TEMP VIEW \"ALL_DB_LINKS\" AS SELECT %1 FROM tvkcat.db_links WHERE owner IN ('%2', 'PUBLIC')")
               .arg(columns, own);
    // the password column is there and always empty, as on the server
    out << QStringLiteral("CREATE TEMP VIEW \"USER_DB_LINKS\" AS SELECT tvk_text(db_link) AS DB_LINK, tvk_text(username) AS USERNAME, NULL AS PASSWORD,"
                          " host AS HOST, created AS CREATED FROM tvkcat.db_links WHERE owner = '%1'")
               .arg(own);
    return out;
}

std::optional<QString> EmbeddedStorageDdl::SynonymLink(sqlite3* db, const QString& owner, const QString& name)
{
    const auto rows = EmbeddedSql::Rows(db, QStringLiteral("SELECT db_link FROM tvkcat.synonym_links WHERE owner = ?1 AND synonym_name = ?2"),
                                        {owner, name});
    if (rows.isEmpty())
        return std::nullopt;
    return rows[0].value(0);
}

void EmbeddedStorageDdl::SetSynonymLink(sqlite3* db, const QString& owner, const QString& name, const QString& link)
{
    EmbeddedSql::Run(db, QStringLiteral("DELETE FROM tvkcat.synonym_links WHERE owner = ?1 AND synonym_name = ?2"), {owner, name});
    if (!link.isEmpty())
        EmbeddedSql::Run(db, QStringLiteral("INSERT INTO tvkcat.synonym_links VALUES (?1, ?2, ?3)"), {owner, name, link});
}

void EmbeddedStorageDdl::ThroughLink()
{
    throw OraError::Server(12154, QStringLiteral("TNS:could not resolve the connect identifier specified"));
}

bool EmbeddedStorageDdl::Run(const Session& s, const QString& sql)
{
    QRegularExpressionMatch m;
    if ((m = StorageMatch(QStringLiteral("^\\s*CREATE\\s+(PUBLIC\\s+)?DATABASE\\s+LINK\\s+%N\\s*"
                                         "(?:CONNECT\\s+TO\\s+(?:(CURRENT_USER)|%N\\s+IDENTIFIED\\s+BY\\s+(\"[^\"]*\"|\\S+)))?\\s*"
                                         "USING\\s+'((?:[^']|'')*)'\\s*;?\\s*$"),
                          sql))
            .hasMatch()) {
        CreateLink(s, m);
        return true;
    }
    if ((m = StorageMatch(QStringLiteral("^\\s*DROP\\s+(PUBLIC\\s+)?DATABASE\\s+LINK\\s+%N\\s*;?\\s*$"), sql)).hasMatch()) {
        DropLink(s, m);
        return true;
    }
    if ((m = StorageMatch(QStringLiteral("^\\s*CREATE\\s+(?:BIGFILE\\s+|SMALLFILE\\s+)?(TEMPORARY\\s+|UNDO\\s+)?TABLESPACE\\s+%N"), sql))
            .hasMatch()) {
        NeedsDba(s);
        const QString name = NameOf(m.captured(2));
        if (HasTablespace(s, name))
            throw OraError::Server(1543, QStringLiteral("tablespace '%1' already exists").arg(name));
        if (!m.captured(1).trimmed().startsWith(QLatin1String("TEMP"), Qt::CaseInsensitive)) // tempfiles are no data files
            FilesMustBeNew(s, sql.mid(m.capturedEnd()));
        throw NoFiles(QStringLiteral("tablespaces and their files"));
    }
    if ((m = StorageMatch(QStringLiteral("^\\s*ALTER\\s+TABLESPACE\\s+%N\\s+ADD\\s+(DATAFILE|TEMPFILE)\\b"), sql)).hasMatch()) {
        NeedsDba(s);
        TablespaceMustExist(s, NameOf(m.captured(1)));
        if (m.captured(2).compare(QLatin1String("DATAFILE"), Qt::CaseInsensitive) == 0)
            FilesMustBeNew(s, sql.mid(m.capturedEnd()));
        throw NoFiles(QStringLiteral("new datafiles"));
    }
    if ((m = StorageMatch(QStringLiteral("^\\s*CREATE\\s+(?:PUBLIC\\s+)?ROLLBACK\\s+SEGMENT\\s+%N(?:\\s+TABLESPACE\\s+%N)?"), sql)).hasMatch()) {
        NeedsDba(s);
        if (!m.captured(2).isEmpty())
            TablespaceMustExist(s, NameOf(m.captured(2)));
        throw NoFiles(QStringLiteral("rollback segments"));
    }
    if ((m = StorageMatch(QStringLiteral("^\\s*ALTER\\s+DATABASE\\s+ADD\\s+(?:STANDBY\\s+)?LOGFILE\\b(?:\\s+THREAD\\s+\\d+)?"
                                         "(?:\\s+GROUP\\s+(\\d+))?"),
                          sql))
            .hasMatch()) {
        NeedsDba(s);
        if (!m.captured(1).isEmpty()) {
            const QString group = QString::number(m.captured(1).toLongLong());
            EmbeddedStorageViews::Refresh(s.db, s.user, s.dba);
            if (!EmbeddedSql::Rows(s.db, QStringLiteral("SELECT 1 FROM temp.\"V$LOGFILE\" WHERE \"GROUP#\" = ?1"), {group}).isEmpty())
                throw OraError::Server(1184, QStringLiteral("logfile group %1 already exists").arg(group));
        }
        throw NoFiles(QStringLiteral("new redo log files"));
    }
    return false;
}
