#include "dba/storage/StorageLists.h"

#include <cmath>

namespace StorageLists {

namespace {
QString Cell(const QStringList& row, int i) { return i < row.size() ? row.at(i) : QString(); }

double Number(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

QString SizeSummary(int count, double total, double used)
{
    return QStringLiteral("Count: ") + QString::number(count) + QStringLiteral(" Total:") + QString::number(WholeTotal(total))
           + QStringLiteral("(M) Used:") + QString::number(WholeTotal(used)) + QStringLiteral("(M)");
}

const QString kTablespaceInner = QStringLiteral(
    " SELECT d.tablespace_name ,d.status , d.contents , d.extent_management,"
    " round(NVL(a.bytes / 1024 / 1024, 0.00),2) a,  round(NVL(a.bytes - NVL(f.bytes, 0.00), 0.00)/1024/1024,2) b,  "
    " round(NVL((a.bytes - NVL(f.bytes, 0.00)) / a.bytes* 100, 0.00),2) c "
    " FROM sys.dba_tablespaces d, (select tablespace_name, sum(bytes) bytes from dba_data_files group by tablespace_name) a, "
    " (select tablespace_name, sum(bytes) bytes from dba_free_space group by tablespace_name) f "
    " WHERE d.tablespace_name = a.tablespace_name(+) AND d.tablespace_name = f.tablespace_name(+) AND "
    " NOT (d.extent_management like 'LOCAL' AND d.contents like 'TEMPORARY') ");
const QString kTemporaryTablespaces = QStringLiteral(
    " UNION ALL "
    " SELECT  d.tablespace_name ,d.status, d.contents , d.extent_management , "
    " round(NVL(a.bytes / 1024 / 1024, 0.00),2) ,  round(NVL(t.bytes, 0.00)/1024/1024,2)  , round(NVL(t.bytes / a.bytes * 100, 0.00),2)  "
    " FROM sys.dba_tablespaces d, (select tablespace_name, sum(bytes) bytes from dba_temp_files group by tablespace_name) a, "
    " (select tablespace_name, sum(bytes_cached) bytes from v$temp_extent_pool group by tablespace_name) t "
    " WHERE d.tablespace_name = a.tablespace_name(+) AND d.tablespace_name = t.tablespace_name(+) AND d.extent_management "
    " like 'LOCAL' AND d.contents like 'TEMPORARY'  ");
const QString kD1 = QStringLiteral(
    " round(NVL(d.bytes / 1024 / 1024, 0), 2) a , round(NVL((d.bytes - NVL(s.bytes, 0))/1024/1024, 0),2) b , "
    "round(NVL((d.bytes - NVL(s.bytes, 0)) / d.bytes * 100, 0), 2) c ");
const QString kD2 = QStringLiteral(
    " FROM sys.dba_data_files d, (SELECT file_id, SUM(bytes) bytes  FROM sys.dba_free_space  GROUP BY file_id) s ");
const QString kD3 = QStringLiteral(" WHERE (s.file_id (+)= d.file_id) ");
} // namespace

QString Caption(List list)
{
    switch (list) {
    case List::Controlfiles: return QStringLiteral("Controlfiles");
    case List::Tablespaces: return QStringLiteral("Tablespaces");
    case List::Datafiles: return QStringLiteral("Datafiles");
    case List::RollbackSegments: return QStringLiteral("Rollback Segments");
    case List::RedoLogGroups: return QStringLiteral("Redo Log Groups");
    case List::ArchiveLogs: return QStringLiteral("Archive Logs");
    }
    return {};
}

bool FromCaption(const QString& caption, List& list)
{
    for (List l : {List::Controlfiles, List::Tablespaces, List::Datafiles, List::RollbackSegments, List::RedoLogGroups,
                   List::ArchiveLogs}) {
        if (Caption(l) == caption) {
            list = l;
            return true;
        }
    }
    return false;
}

bool FromRootKey(const QString& key, List& list)
{
    static const std::pair<const char*, List> roots[] = {{"cf", List::Controlfiles},     {"tb", List::Tablespaces},
                                                         {"df", List::Datafiles},        {"rs", List::RollbackSegments},
                                                         {"lg", List::RedoLogGroups},    {"al", List::ArchiveLogs}};
    for (const auto& r : roots) {
        if (key == QLatin1String(r.first)) {
            list = r.second;
            return true;
        }
    }
    return false;
}

bool Filtered(List list)
{
    return list == List::Tablespaces || list == List::Datafiles || list == List::RollbackSegments;
}

QVector<Column> Columns(List list)
{
    const auto text = [](const char* h) { return Column{QString::fromLatin1(h), 102, false, 0}; };
    const auto size = [](const char* h) { return Column{QString::fromLatin1(h), 100, true, 2}; };
    switch (list) {
    case List::Tablespaces:
        return {text("Name"), text("Status"), text("Type"), text("Extend Management"), size("Size(M)"), size("Used(M)"),
                size("Used(%)")};
    case List::Datafiles:
        return {text("Name"), text("Status"), text("Tablespace"), size("Size(M)"), size("Used(M)"), size("Used%")};
    case List::RollbackSegments:
        return {text("Name"), text("Status"), text("Tablespace"), Column{QStringLiteral("Extents"), 100, false, 2},
                size("Size(M)")};
    case List::RedoLogGroups:
        return {text("Status"),
                text("Group"),
                text("# of Members"),
                text("Archived"),
                Column{QStringLiteral("Size(K)"), 100, false, 2},
                Column{QStringLiteral("Sequence"), 100, false, 2},
                Column{QStringLiteral("First Change#"), 102, false, 2}};
    case List::ArchiveLogs:
        return {text("Name"),
                Column{QStringLiteral("Sequence"), 100, false, 2},
                Column{QStringLiteral("Thread"), 100, false, 2},
                Column{QStringLiteral("First Chagne #"), 100, false, 2},
                text("First Time"),
                text("Archival Time")};
    case List::Controlfiles:
        return {Column{QStringLiteral("Status"), 102, false, -1}, Column{QStringLiteral("File"), 102, false, -1}};
    }
    return {};
}

int MinimumWidth(List list)
{
    return list == List::RedoLogGroups || list == List::ArchiveLogs ? 100 : 80;
}

QString Query(List list, bool hasTempFiles)
{
    switch (list) {
    case List::Tablespaces:
        return QStringLiteral("select * from (") + kTablespaceInner + (hasTempFiles ? kTemporaryTablespaces : QString())
               + QStringLiteral(") where tablespace_name like :object_name order by 1");
    case List::Datafiles: {
        QString inner = QStringLiteral(" SELECT d.file_name , null ,  d.tablespace_name ,  ") + kD1 + kD2 + kD3;
        if (hasTempFiles)
            inner = QStringLiteral(" SELECT  d.file_name , null ,  d.tablespace_name ,  ") + kD1 + kD2 + kD3
                    + QStringLiteral(" UNION ALL ") + QStringLiteral(" SELECT  d.file_name, null ,  d.tablespace_name , ")
                    + QStringLiteral(" round(NVL(d.bytes / 1024 / 1024, 0), 2), round(NVL(t.bytes_cached/1024/1024, 0),2)  , "
                                     "round(NVL(t.bytes_cached / d.bytes * 100, 0), 2)  ")
                    + QStringLiteral(" FROM sys.dba_temp_files d, v$temp_extent_pool t WHERE (t.file_id (+)= d.file_id) ");
        return QStringLiteral("select * from (") + inner + QStringLiteral(") where file_name like :object_name order by 1");
    }
    case List::RollbackSegments:
        return QStringLiteral(" SElECT  r.segment_name ,r.status , r.tablespace_name, s.extents , round((s.bytes / 1024 / 1024), 2) ")
               + QStringLiteral(" FROM sys.dba_rollback_segs r, sys.dba_segments s WHERE r.segment_name = s.segment_name AND "
                                "s.segment_type = 'ROLLBACK'  and r.segment_name like :object_name ");
    case List::RedoLogGroups:
        return QStringLiteral("SELECT NLS_INITCAP(status) , group# , members , NLS_INITCAP(archived) , round((bytes / 1024),2) , "
                              "sequence#  , first_change#  FROM v$log");
    case List::ArchiveLogs:
        return QStringLiteral("SELECT name ,sequence# , thread# ,  first_change# , first_time , completion_time FROM "
                              "v$archived_log WHERE deleted='NO' order by sequence#  desc");
    case List::Controlfiles:
        return QStringLiteral("select decode(status,null,'VALID','INVALID'),name from v$controlfile");
    }
    return {};
}

QString DatafileStatusQuery(bool hasTempFiles)
{
    return hasTempFiles ? QStringLiteral("SELECT name, status FROM v$datafile WHERE name LIKE :object_name UNION SELECT name, "
                                         "status FROM v$tempfile WHERE name LIKE :object_name")
                        : QStringLiteral("SELECT name, status FROM v$datafile WHERE name LIKE :object_name");
}

QString Fixed2(const QString& text)
{
    if (text.trimmed().isEmpty())
        return text;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return text;
    QString s = QString::number(v, 'f', 2);
    if (s == QLatin1String("-0.00"))
        s = QStringLiteral("0.00");
    return s;
}

qint64 WholeTotal(double total)
{
    // nearbyint rounds halves to the even neighbour in the default rounding mode
    return qint64(std::nearbyint(total));
}

namespace {
// The icon of base for the use: plain below 80 %, "Y" and a yellow ball from 80 %, "R" and
// a red ball from 90 %.
UsageIcons ByUse(const QString& base, const QString& usedPercent)
{
    const double p = Number(usedPercent);
    if (p >= 90.0)
        return {base + u'R', QStringLiteral("BALLR")};
    if (p >= 80.0)
        return {base + u'Y', QStringLiteral("BALLY")};
    return {base, QString()};
}
} // namespace

UsageIcons DatafileIcons(const QString& usedPercent) { return ByUse(QStringLiteral("DATAFILE"), usedPercent); }

UsageIcons TablespaceIcons(const QString& status, const QString& usedPercent)
{
    if (status != QLatin1String("ONLINE"))
        return {QStringLiteral("TABLESPACEB"), QString()};
    return ByUse(QStringLiteral("TABLESPACE"), usedPercent);
}

Fill Build(List list, const Rows& rows, const Rows& statuses)
{
    const QVector<Column> columns = Columns(list);
    Fill fill;
    double total = 0, used = 0;
    for (const QStringList& record : rows) {
        Row row;
        for (int c = 0; c < columns.size(); ++c)
            row.cells << (columns.at(c).fixed2 ? Fixed2(Cell(record, c)) : Cell(record, c));
        switch (list) {
        case List::Tablespaces: {
            const UsageIcons icons = TablespaceIcons(Cell(record, 1), Cell(record, 6));
            row.icon = icons.icon;
            row.ballColumn = 7;
            row.ball = icons.ball;
            total += Number(Cell(record, 4));
            used += Number(Cell(record, 5));
            break;
        }
        case List::Datafiles: {
            const UsageIcons icons = DatafileIcons(Cell(record, 5));
            row.icon = icons.icon;
            row.ballColumn = 6;
            row.ball = icons.ball;
            total += Number(Cell(record, 3));
            used += Number(Cell(record, 4));
            break;
        }
        case List::RollbackSegments:
            row.icon = Cell(record, 1) == QLatin1String("ONLINE") ? QStringLiteral("ROLLBACK") : QStringLiteral("ROLLBACKB");
            total += Number(Cell(record, 4));
            break;
        case List::RedoLogGroups:
            row.redBold = Cell(record, 0).toUpper() == QLatin1String("CURRENT");
            row.icon = row.redBold ? QStringLiteral("REDO") : QStringLiteral("REDOB");
            break;
        case List::ArchiveLogs: row.icon = QStringLiteral("ARCHIVE"); break;
        case List::Controlfiles: row.icon = QStringLiteral("CONTROLFILE"); break;
        }
        fill.rows.push_back(row);
    }
    if (list == List::Datafiles) {
        // The status pass: each status goes to the first row of its file.
        for (const QStringList& s : statuses) {
            for (Row& row : fill.rows) {
                if (row.cells.value(0) == Cell(s, 0)) {
                    row.cells[1] = Cell(s, 1);
                    if (Cell(s, 1) != QLatin1String("SYSTEM") && Cell(s, 1) != QLatin1String("ONLINE"))
                        row.icon = QStringLiteral("DATAFILEB");
                    break;
                }
            }
        }
    }
    const int n = int(fill.rows.size());
    switch (list) {
    case List::Tablespaces:
    case List::Datafiles: fill.summary = SizeSummary(n, total, used); break;
    case List::RollbackSegments:
        fill.summary = QStringLiteral("Count:") + QString::number(n) + QStringLiteral(" Total:")
                       + QString::number(WholeTotal(total)) + QStringLiteral("(M)");
        break;
    case List::RedoLogGroups: fill.summary = QStringLiteral("Count:") + QString::number(n) + u' '; break;
    case List::ArchiveLogs:
    case List::Controlfiles: break;
    }
    return fill;
}

} // namespace StorageLists
