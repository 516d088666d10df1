#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The storage tree's six roots, the queries that load each subtree and the nodes they give:
// keys, texts and images from the rows' statuses. Rows are the fields' display texts.
namespace StorageTree {

using Rows = QVector<QStringList>;

struct Root {
    QString key;      // "cf", "tb", "df", "rs", "lg", "al"
    QString text;     // "Tablespaces"
    QString image;    // "TABLESPACE"
    QString listName; // the caption of the list it loads ("Tablespaces")
};
// In the order they stand from the top.
const QVector<Root>& Roots();
// The root of a key, or nullptr.
const Root* RootOf(const QString& key);
// The root of a list's caption ("Tablespaces" gives "tb"), or empty.
QString RootKeyOfList(const QString& listCaption);
extern const QString kLoading; // the placeholder's text, "Loading ..."

struct Node {
    QString parentKey;
    QString key;
    QString text;
    QString image;
    bool tempFile = false; // a file read from V$TEMPFILE or DBA_TEMP_FILES
};

// "%" + filter + "%": the filter's "%" and "_" act as wildcards, its case is kept.
QString FilterPattern(const QString& filter);

// Tablespaces: the statuses of every file (not narrowed by the name filter: a file whose
// name the filter leaves out still shows its own status), then the tablespaces with their
// files.
QString TablespaceStatusQuery(bool hasTempFiles);
QString TablespaceFilesQuery(bool hasTempFiles);
QVector<Node> TablespaceNodes(const Rows& statuses, const Rows& files);

QString DatafilesQuery(bool hasTempFiles);
QVector<Node> DatafileNodes(const Rows& rows);

QString RollbackSegmentsQuery();
QVector<Node> RollbackSegmentNodes(const Rows& rows);

QString RedoLogGroupsQuery();
QVector<Node> RedoLogNodes(const Rows& rows);

QString ArchiveLogsQuery();
// Newest first; no more than this many.
constexpr int kMaxArchiveNodes = 101;
QVector<Node> ArchiveLogNodes(const Rows& rows);

// The subtree of a root: its queries in order and its nodes from their rows. An empty list
// for a key that loads nothing (Controlfiles, any child node).
QStringList SubtreeQueries(const QString& rootKey, bool hasTempFiles);
QVector<Node> SubtreeNodes(const QString& rootKey, const QVector<Rows>& results);

// The image of a file from its status ("ONLINE" and "SYSTEM" count as online).
QString FileImage(const QString& status);

} // namespace StorageTree
