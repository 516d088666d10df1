#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The storage window's lists: their queries, columns, the texts and icons of their rows,
// and the summary line above them. Rows are the fields' display texts.
namespace StorageLists {

using Rows = QVector<QStringList>;

enum class List { Controlfiles, Tablespaces, Datafiles, RollbackSegments, RedoLogGroups, ArchiveLogs };

// The caption over the list ("Tablespaces"), which names its kind.
QString Caption(List list);
bool FromCaption(const QString& caption, List& list);
// The list a tree root loads ("tb" gives Tablespaces).
bool FromRootKey(const QString& key, List& list);
// Whether the name filter narrows the list.
bool Filtered(List list);

struct Column {
    QString header;
    int sortType = 102; // 100 numbers, 102 text
    bool fixed2 = false; // shown as "###0.00"
    int alignment = -1;  // -1: not set
};
QVector<Column> Columns(List list);
int MinimumWidth(List list);

// The list's query; the datafile list's statuses come from StatusQuery after it.
QString Query(List list, bool hasTempFiles);
QString DatafileStatusQuery(bool hasTempFiles);

struct Row {
    QStringList cells;
    QString icon;        // column 1
    int ballColumn = 0;  // 1-based; 0 none
    QString ball;        // "BALLY", "BALLR" or empty
    bool redBold = false; // the Status cell of the current redo group
};
struct Fill {
    QVector<Row> rows;
    QString summary;
};
// The rows and summary of a list from its query's rows (and, for datafiles, the status rows).
Fill Build(List list, const Rows& rows, const Rows& statuses = Rows());

// "###0.00": at least one integer digit, two decimals, no grouping; an empty text stays
// empty and a text that is no number is kept.
QString Fixed2(const QString& text);
// A total shown as a whole number: the nearest, halves to the even one.
qint64 WholeTotal(double total);

struct UsageIcons {
    QString icon;
    QString ball;
};
// Below 80 % plain, from 80 % yellow, from 90 % red; an offline tablespace "TABLESPACEB"
// whatever its use.
UsageIcons TablespaceIcons(const QString& status, const QString& usedPercent);
UsageIcons DatafileIcons(const QString& usedPercent);

} // namespace StorageLists
