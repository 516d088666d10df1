#include "dba/storage/StorageTree.h"

namespace StorageTree {

const QString kLoading = QStringLiteral("Loading ...");

namespace {
const QString kTempMark = QStringLiteral("TEMPFILE");

QString Cell(const QStringList& row, int i) { return i < row.size() ? row.at(i) : QString(); }
} // namespace

const QVector<Root>& Roots()
{
    static const QVector<Root> roots{
        {QStringLiteral("cf"), QStringLiteral("Controlfiles"), QStringLiteral("CONTROLFILE"), QStringLiteral("Controlfiles")},
        {QStringLiteral("tb"), QStringLiteral("Tablespaces"), QStringLiteral("TABLESPACE"), QStringLiteral("Tablespaces")},
        {QStringLiteral("df"), QStringLiteral("Datafiles"), QStringLiteral("DATAFILE"), QStringLiteral("Datafiles")},
        {QStringLiteral("rs"), QStringLiteral("Rollback Segments"), QStringLiteral("ROLLBACK"),
         QStringLiteral("Rollback Segments")},
        {QStringLiteral("lg"), QStringLiteral("Redo Log Groups"), QStringLiteral("REDO"), QStringLiteral("Redo Log Groups")},
        {QStringLiteral("al"), QStringLiteral("Archive Logs"), QStringLiteral("ARCHIVE"), QStringLiteral("Archive Logs")},
    };
    return roots;
}

const Root* RootOf(const QString& key)
{
    for (const Root& r : Roots()) {
        if (r.key == key)
            return &r;
    }
    return nullptr;
}

QString RootKeyOfList(const QString& listCaption)
{
    for (const Root& r : Roots()) {
        if (r.listName == listCaption)
            return r.key;
    }
    return {};
}

QString FilterPattern(const QString& filter) { return u'%' + filter + u'%'; }

QString FileImage(const QString& status)
{
    return status == QLatin1String("ONLINE") || status == QLatin1String("SYSTEM") ? QStringLiteral("DATAFILE")
                                                                                  : QStringLiteral("DATAFILEB");
}

QString TablespaceStatusQuery(bool hasTempFiles)
{
    return hasTempFiles ? QStringLiteral("SELECT name, status, file# FROM v$datafile UNION SELECT name, status, file# FROM v$tempfile")
                        : QStringLiteral("SELECT name, status, file# FROM v$datafile");
}

QString TablespaceFilesQuery(bool hasTempFiles)
{
    // The fifth column tells the temporary files, whose statements differ.
    if (hasTempFiles)
        return QStringLiteral("select d.tablespace_name, d.file_name, d.file_id, t.status, 'DATAFILE' from  dba_data_files d, "
                              "dba_tablespaces t  where t.tablespace_name=d.tablespace_name and d.tablespace_name like "
                              ":object_name ")
               + QStringLiteral(" union ")
               + QStringLiteral(" select d.tablespace_name, d.file_name, d.file_id, t.status, 'TEMPFILE' from dba_temp_files d, "
                                "dba_tablespaces t where t.tablespace_name=d.tablespace_name and d.tablespace_name like "
                                ":object_name ")
               + QStringLiteral(" order by 1,2 ");
    return QStringLiteral("select d.tablespace_name, d.file_name, d.file_id, t.status from dba_data_files d, dba_tablespaces t  "
                          "where t.tablespace_name=d.tablespace_name and d.tablespace_name like :object_name  ")
           + QStringLiteral(" order by 1,2 ");
}

QVector<Node> TablespaceNodes(const Rows& statuses, const Rows& files)
{
    QVector<Node> nodes;
    QString previous;
    bool first = true;
    for (const QStringList& row : files) {
        const QString ts = Cell(row, 0);
        const QString tsKey = QStringLiteral("tb-") + ts;
        if (first || ts != previous) {
            nodes.push_back({QStringLiteral("tb"), tsKey, ts,
                             Cell(row, 3) == QLatin1String("ONLINE") ? QStringLiteral("TABLESPACE")
                                                                     : QStringLiteral("TABLESPACEB")});
            previous = ts;
            first = false;
        }
        const QString file = Cell(row, 1);
        QString status = QStringLiteral("ONLINE");
        for (const QStringList& s : statuses) {
            if (Cell(s, 0) == file) {
                status = Cell(s, 1);
                break;
            }
        }
        nodes.push_back({tsKey, QStringLiteral("df-") + ts + QStringLiteral("-df") + Cell(row, 2), file, FileImage(status),
                         Cell(row, 4) == kTempMark});
    }
    return nodes;
}

QString DatafilesQuery(bool hasTempFiles)
{
    if (hasTempFiles)
        return QStringLiteral("select name,file#, status, 'DATAFILE' from v$datafile  where name like :object_name ")
               + QStringLiteral(" union ")
               + QStringLiteral(" select name,file#, status, 'TEMPFILE' from v$tempfile where name like :object_name  ")
               + QStringLiteral(" order by 1 ");
    return QStringLiteral("select name,file#, status from v$datafile where name like :object_name ") + QStringLiteral(" order by 1 ");
}

QVector<Node> DatafileNodes(const Rows& rows)
{
    QVector<Node> nodes;
    for (const QStringList& row : rows)
        nodes.push_back({QStringLiteral("df"), QStringLiteral("df-") + Cell(row, 0), Cell(row, 0), FileImage(Cell(row, 2)),
                         Cell(row, 3) == kTempMark});
    return nodes;
}

QString RollbackSegmentsQuery()
{
    return QStringLiteral("select segment_name, status from dba_rollback_segs where segment_name like :object_name  order by 1");
}

QVector<Node> RollbackSegmentNodes(const Rows& rows)
{
    QVector<Node> nodes;
    for (const QStringList& row : rows)
        nodes.push_back({QStringLiteral("rs"), QStringLiteral("rs-") + Cell(row, 0), Cell(row, 0),
                         Cell(row, 1) == QLatin1String("ONLINE") ? QStringLiteral("ROLLBACK") : QStringLiteral("ROLLBACKB")});
    return nodes;
}

QString RedoLogGroupsQuery()
{
    return QStringLiteral("select l.group#, l.member, l.status, g.status from v$logfile l, v$log g where l.group# = g.group# "
                          "order by 1,2");
}

QVector<Node> RedoLogNodes(const Rows& rows)
{
    QVector<Node> nodes;
    QString previous;
    bool first = true;
    for (const QStringList& row : rows) {
        const QString group = Cell(row, 0);
        const QString groupKey = QStringLiteral("lg-") + group;
        if (first || group != previous) {
            nodes.push_back({QStringLiteral("lg"), groupKey, group,
                             Cell(row, 3).toUpper() == QLatin1String("CURRENT") ? QStringLiteral("REDO") : QStringLiteral("REDOB")});
            previous = group;
            first = false;
        }
        const QString member = Cell(row, 1);
        nodes.push_back({groupKey, QStringLiteral("lm-") + group + QStringLiteral("-lm") + member, member,
                         Cell(row, 2).isEmpty() ? QStringLiteral("DATAFILE") : QStringLiteral("DATAFILEB")});
    }
    return nodes;
}

QString ArchiveLogsQuery()
{
    return QStringLiteral("select name from v$archived_log where name like :object_name  order by sequence# desc");
}

QVector<Node> ArchiveLogNodes(const Rows& rows)
{
    QVector<Node> nodes;
    for (const QStringList& row : rows) {
        if (nodes.size() >= kMaxArchiveNodes)
            break;
        nodes.push_back({QStringLiteral("al"), QStringLiteral("al-") + Cell(row, 0), Cell(row, 0), QStringLiteral("ARCHIVE")});
    }
    return nodes;
}

QStringList SubtreeQueries(const QString& rootKey, bool hasTempFiles)
{
    if (rootKey == QLatin1String("tb"))
        return {TablespaceStatusQuery(hasTempFiles), TablespaceFilesQuery(hasTempFiles)};
    if (rootKey == QLatin1String("df"))
        return {DatafilesQuery(hasTempFiles)};
    if (rootKey == QLatin1String("rs"))
        return {RollbackSegmentsQuery()};
    if (rootKey == QLatin1String("lg"))
        return {RedoLogGroupsQuery()};
    if (rootKey == QLatin1String("al"))
        return {ArchiveLogsQuery()};
    return {};
}

QVector<Node> SubtreeNodes(const QString& rootKey, const QVector<Rows>& results)
{
    const auto at = [&results](int i) { return i < results.size() ? results.at(i) : Rows(); };
    if (rootKey == QLatin1String("tb"))
        return TablespaceNodes(at(0), at(1));
    if (rootKey == QLatin1String("df"))
        return DatafileNodes(at(0));
    if (rootKey == QLatin1String("rs"))
        return RollbackSegmentNodes(at(0));
    if (rootKey == QLatin1String("lg"))
        return RedoLogNodes(at(0));
    if (rootKey == QLatin1String("al"))
        return ArchiveLogNodes(at(0));
    return {};
}

} // namespace StorageTree
