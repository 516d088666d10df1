#include "ora/embedded/EmbeddedTablespaceDdl.h"

#include "ora/embedded/EmbeddedSql.h"
#include "ora/embedded/EmbeddedStorageViews.h"

#include <QFileInfo>
#include <QStringList>

namespace {
// The engine's largest page count: a file limited by nothing else.
constexpr qint64 kUnlimitedPages = 4294967294;

// A file as the server writes it in its tablespace's statement; each grows a page at a time.
QString FileClause(sqlite3* db, const EmbeddedStorageViews::File& f)
{
    const EmbeddedStorageViews::Size size = EmbeddedStorageViews::SizeOf(db, f.schema);
    const QString max = size.maxPages >= kUnlimitedPages ? QStringLiteral("UNLIMITED") : QString::number(size.maxPages * size.pageSize);
    return QStringLiteral("\n  '%1' SIZE %2\n  AUTOEXTEND ON NEXT %3 MAXSIZE %4")
        .arg(QString(QFileInfo(f.path).absoluteFilePath()).replace(QLatin1String("'"), QLatin1String("''")))
        .arg(size.pages * size.pageSize)
        .arg(size.pageSize)
        .arg(max);
}
} // namespace

QString EmbeddedTablespaceDdl::Ddl(sqlite3* db, const QString& user, const QString& name, bool terminator)
{
    const QVector<QStringList> rows = EmbeddedSql::Rows(
        db, QStringLiteral("SELECT CONTENTS, LOGGING, FORCE_LOGGING, STATUS, BLOCK_SIZE, ALLOCATION_TYPE, NEXT_EXTENT,"
                           " SEGMENT_SPACE_MANAGEMENT, DEF_TAB_COMPRESSION FROM temp.\"DBA_TABLESPACES\" WHERE TABLESPACE_NAME = ?1"),
        {name});
    if (rows.isEmpty())
        return QString();
    const QStringList& t = rows[0];
    QStringList files;
    for (const EmbeddedStorageViews::File& f : EmbeddedStorageViews::Files(db, user))
        if (f.tablespace == name)
            files << FileClause(db, f);
    const QString quoted = QString(name).replace(QLatin1String("\""), QLatin1String("\"\""));
    const QString extents = t[5] == QLatin1String("UNIFORM") ? QStringLiteral("UNIFORM SIZE %1").arg(t[6]) : QStringLiteral("AUTOALLOCATE");
    QString ddl;
    if (t[0] == QLatin1String("TEMPORARY")) {
        ddl = QStringLiteral("\n  CREATE TEMPORARY TABLESPACE \"%1\"").arg(quoted)
              + (files.isEmpty() ? QString() : QStringLiteral(" TEMPFILE ") + files.join(u','))
              + QStringLiteral("\n  EXTENT MANAGEMENT LOCAL %1").arg(extents);
    } else {
        ddl = QStringLiteral("\n  CREATE TABLESPACE \"%1\" DATAFILE ").arg(quoted) + files.join(u',')
              + QStringLiteral("\n  %1%2 %3 PERMANENT BLOCKSIZE %4\n  EXTENT MANAGEMENT LOCAL %5 DEFAULT \n %6  SEGMENT SPACE MANAGEMENT %7")
                    .arg(t[1], t[2] == QLatin1String("YES") ? QStringLiteral(" FORCE LOGGING") : QString(), t[3], t[4], extents,
                         t[8] == QLatin1String("ENABLED") ? QStringLiteral("COMPRESS") : QStringLiteral("NOCOMPRESS"), t[7]);
    }
    return terminator ? ddl + u';' : ddl;
}
