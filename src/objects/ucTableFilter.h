#pragma once

#include "objects/TableFilterSql.h"

#include <QList>
#include <QString>
#include <QWidget>

class QPushButton;
class QStackedWidget;
class QTabBar;
class ucMyGrid;

// The table data filter: which columns to show (SELECT), which conditions rows must meet
// (WHERE) and in which order (ORDER), each in an editable grid. "Run" hands the statement
// to the host, which runs it in its data grid; the control itself keeps no connection.
class ucTableFilter : public QWidget {
    Q_OBJECT
public:
    explicit ucTableFilter(QWidget* parent = nullptr);

    QString gOwner;
    QString gName;
    QString gColumns; // the column names, each separated by a TAB

    QString GetSQL() const;
    // The grids anew from gColumns: every column ticked, one empty condition and order.
    void Reset();
    // A condition from a data cell: its value goes in as a literal (TableFilterSql::CellLiteral).
    void AddFilter(const QString& pName, const QString& pOper, const QString& pValue);
    QList<QWidget*> GetControls() const { return findChildren<QWidget*>(); }

    // The grid of a tab: 0 SELECT, 1 WHERE, 2 ORDER.
    ucMyGrid* Grid(int index) const { return ucMyGrid1[index]; }
    QTabBar* TabStrip() const { return TabStrip1; }
    void ButtonClick(const QString& caption);

signals:
    void RunSQL(const QString& pSQL);

private:
    QStringList ColumnNames() const;
    QVector<TableFilterSql::Row> Rows(int grid) const;
    void AppendEmptyRow(int grid);
    void OnRowChange(int grid);
    void OnDropDown(int grid, int col);
    void SelectTab(int index);

    QTabBar* TabStrip1 = nullptr;
    QStackedWidget* m_pages = nullptr;
    ucMyGrid* ucMyGrid1[3] = {nullptr, nullptr, nullptr};
    // What the in-cell list of each grid holds now: 0 none, 1 the column names, 2 other.
    int m_listHolds[3] = {0, 0, 0};
};
