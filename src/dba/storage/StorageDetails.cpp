#include "dba/storage/StorageDetails.h"

namespace StorageDetails {

const QString kRecordSectionsCaption = QStringLiteral("Controlfiles - [ Record Section Information ]");
const QString kScriptRefused = QStringLiteral("Script is not supported in this Oracle database version.");

bool OfList(const QString& listCaption, Detail& detail, int& column)
{
    column = 1;
    if (listCaption == QLatin1String("Tablespaces"))
        detail = Detail::Tablespace;
    else if (listCaption == QLatin1String("Datafiles"))
        detail = Detail::Datafile;
    else if (listCaption == QLatin1String("Rollback Segments"))
        detail = Detail::RollbackSegment;
    else if (listCaption == QLatin1String("Redo Log Groups")) {
        detail = Detail::RedoLogGroup;
        column = 2;
    } else if (listCaption == QLatin1String("Archive Logs"))
        detail = Detail::ArchiveLog;
    else
        return false;
    return true;
}

bool OfParentKey(const QString& parentKey, Detail& detail)
{
    const QString k = parentKey.left(3);
    if (k == QLatin1String("tb"))
        detail = Detail::Tablespace;
    else if (k == QLatin1String("df") || k == QLatin1String("tb-"))
        detail = Detail::Datafile;
    else if (k == QLatin1String("rs"))
        detail = Detail::RollbackSegment;
    else if (k == QLatin1String("lg"))
        detail = Detail::RedoLogGroup;
    else if (k == QLatin1String("al"))
        detail = Detail::ArchiveLog;
    else
        return false;
    return true;
}

QString Query(Detail detail, bool hasTempFiles, int serverMajorVersion)
{
    switch (detail) {
    case Detail::Tablespace: return QStringLiteral(" select * from dba_tablespaces where tablespace_name = :name ");
    case Detail::Datafile:
        if (!hasTempFiles)
            return QStringLiteral(" select * from dba_data_files where file_name = :name  ");
        return QStringLiteral("SELECT FILE_NAME, FILE_ID, TABLESPACE_NAME, BYTES, BLOCKS, STATUS, RELATIVE_FNO, AUTOEXTENSIBLE, "
                              "MAXBYTES, MAXBLOCKS, INCREMENT_BY, USER_BYTES, USER_BLOCKS FROM dba_data_files WHERE file_name = "
                              ":name  ")
               + QStringLiteral(" UNION  ")
               + QStringLiteral(" SELECT FILE_NAME, FILE_ID, TABLESPACE_NAME, BYTES, BLOCKS, STATUS, RELATIVE_FNO, "
                                "AUTOEXTENSIBLE, MAXBYTES, MAXBLOCKS, INCREMENT_BY, USER_BYTES, USER_BLOCKS FROM dba_temp_files "
                                "WHERE file_name = :name ");
    case Detail::RollbackSegment: return QStringLiteral(" select * from dba_rollback_segs where segment_name = :name");
    case Detail::RedoLogGroup:
        return serverMajorVersion < 9 ? QStringLiteral("SELECT group#, status, member FROM v$logfile  WHERE  group# =:gp")
                                      : QStringLiteral("SELECT group#, status, type, member FROM v$logfile  WHERE  group# =:gp");
    case Detail::ArchiveLog:
        return QStringLiteral(" SELECT thread#, sequence#, blocks, block_size, completion_time, first_change#, first_time, "
                              "next_change#, next_time  FROM v$archived_log WHERE name = :name ");
    }
    return {};
}

QStringList RedoMemberColumns(int serverMajorVersion)
{
    if (serverMajorVersion < 9)
        return {QStringLiteral("Group#"), QStringLiteral("Status"), QStringLiteral("Member")};
    return {QStringLiteral("Group#"), QStringLiteral("Status"), QStringLiteral("Type"), QStringLiteral("Member")};
}

QString Caption(Detail detail, const QString& name)
{
    switch (detail) {
    case Detail::Tablespace: return QStringLiteral("Tablespaces - [") + name + u']';
    case Detail::Datafile: return QStringLiteral("Datafiles - [") + name + u']';
    case Detail::RollbackSegment: return QStringLiteral("Rollback Segments - [") + name + u']';
    case Detail::RedoLogGroup: return QStringLiteral("Redo Log Groups - [") + name + u']';
    case Detail::ArchiveLog: return QStringLiteral("Archive Logs - [") + name + u']';
    }
    return {};
}

QString RecordSectionsQuery()
{
    return QStringLiteral(" SELECT TYPE, RECORD_SIZE, RECORDS_TOTAL, RECORDS_USED FROM v$controlfile_record_section  ")
           + QStringLiteral(" WHERE TYPE like 'DATABASE' OR TYPE like 'CKPT PROGRESS' OR TYPE like 'REDO THREAD' OR TYPE like "
                            "'REDO LOG' OR TYPE like 'DATAFILE' OR TYPE like 'FILENAME' OR TYPE like 'TABLESPACE' OR TYPE like "
                            "'LOG HISTORY' ");
}

QStringList RecordSectionColumns()
{
    return {QStringLiteral("Type"), QStringLiteral("Record Size"), QStringLiteral("Records Total"), QStringLiteral("Records Used")};
}

QString ScriptDdlQuery() { return QStringLiteral("SELECT to_char(dbms_metadata.get_ddl('TABLESPACE', :name)) from dual"); }

QString ScriptTablespacesQuery() { return QStringLiteral("SELECT tablespace_name FROM dba_tablespaces ORDER BY 1"); }

QString ScriptText(const QVector<QPair<QString, QString>>& ddl)
{
    static const QString crlf = QStringLiteral("\r\n");
    QString text;
    for (const auto& d : ddl)
        text += QStringLiteral("-- Tablespace: ") + d.first + crlf + d.second + crlf + crlf;
    return text;
}

QString DetailValue(const QVector<QStringList>& nameValueRows, const QString& field)
{
    for (const QStringList& row : nameValueRows) {
        if (!row.isEmpty() && row.first() == field)
            return row.value(1);
    }
    return {};
}

} // namespace StorageDetails
