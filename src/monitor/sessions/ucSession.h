#pragma once

#include <QWidget>

class FlexGrid;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class vChart;

// The per-session counter table (gSessTable) three ways: a tree of its sessions, all of them
// or grouped by user, program, module, action or machine, each level filled when first
// opened; a grid of the newest statistic sample; one pie per session of its latest wait
// time by wait class.
class ucSession : public QWidget {
    Q_OBJECT
public:
    explicit ucSession(QWidget* parent = nullptr);

    // The grid and the pies from the table's newest column.
    void Refresh();
    // Prepares the chart: one series per wait class, shown when the class is enabled.
    void InitCotrols();
    // Fills a node opened for the first time; later openings change nothing.
    void Expand(QTreeWidgetItem* node);

    QTreeWidget* TreeObject;
    QPushButton* Command1;
    FlexGrid* MSFlexGrid1;
    vChart* vChartSessWait;

private:
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& key, const QString& text, const QString& tag,
                             bool openable);
    void FillSessions(QTreeWidgetItem* node, const QString& tag);
    void FillGroups(QTreeWidgetItem* node, const QString& tag);
    void FillGrid();
    void DrawWaits();
};
