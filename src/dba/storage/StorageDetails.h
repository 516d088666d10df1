#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// The storage window's lower pane: the record of the chosen object, the members of a redo
// group, the control file's record sections, and the tablespace DDL script.
namespace StorageDetails {

enum class Detail { Tablespace, Datafile, RollbackSegment, RedoLogGroup, ArchiveLog };

// The detail of a list's rows by the list's caption, and the column (1-based) whose text
// it takes; false for a list without one (Controlfiles).
bool OfList(const QString& listCaption, Detail& detail, int& column);
// The detail of a child node by its parent's key; false for a node without one.
bool OfParentKey(const QString& parentKey, Detail& detail);

// The record query (":name" bound to the object; ":gp" to the group for redo members).
QString Query(Detail detail, bool hasTempFiles, int serverMajorVersion = 10);
QStringList RedoMemberColumns(int serverMajorVersion);
// "Tablespaces - [" + name + "]".
QString Caption(Detail detail, const QString& name);

QString RecordSectionsQuery();
QStringList RecordSectionColumns();
extern const QString kRecordSectionsCaption;

// The script needs a server of major version 9 or later.
extern const QString kScriptRefused;
QString ScriptDdlQuery();       // one tablespace's DDL, ":name" bound
QString ScriptTablespacesQuery(); // every tablespace, by name
// "-- Tablespace: " + name + CRLF + DDL + CRLF + CRLF for each (name, DDL) in order.
QString ScriptText(const QVector<QPair<QString, QString>>& ddl);

// The VALUE of the first NAME row that equals the field exactly; empty when none does.
QString DetailValue(const QVector<QStringList>& nameValueRows, const QString& field);

} // namespace StorageDetails
