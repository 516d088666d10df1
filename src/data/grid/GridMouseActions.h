#pragma once

#include "data/grid/ColumnOrder.h"

#include <QObject>
#include <QString>

class ucEditFlex;

// The mouse side of the result grid: its context menus and their commands, hiding and
// dragging columns, and the follow-up of a column resize in the header.
class GridMouseActions : public QObject {
    Q_OBJECT
public:
    explicit GridMouseActions(ucEditFlex& grid);

    // Connects the grid's mouse events and watches its header.
    void Attach();
    // x and y in twips of the control; set "column", "list" or "browse".
    void ShowPopMenu(float x, float y, const QString& set);
    void DoMenuCommand(const QString& key);
    void HideColumn();

    bool gColumnDrag = false;
    int gDragCol = 0;
    int gMenuCol = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnMouseDown(int button, int shift, float x, float y, int mouseRow, int mouseCol);
    void OnMouseMove(int button, int shift, float x, float y, int mouseRow, int mouseCol);
    void OnMouseUp(int button, int shift, float x, float y, int mouseRow, int mouseCol);
    QVector<ColumnOrder::Column> Columns() const;
    void ApplyColumns(const QVector<ColumnOrder::Column>& columns);
    void ReloadAtTopRecord();

    ucEditFlex& m_grid;
};
