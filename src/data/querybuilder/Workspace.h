#pragma once

#include <QMap>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class PopupMenu;
class QLineEdit;
class QScrollBar;
class QTimer;
class QueryModel;
class SchemaBrowser;
class WorkspaceCanvas;
class ucTable;

// The table workspace of the query builder: the viewport picOuter with the canvas picInner
// and its two scroll bars, the table boxes on the canvas and the links between them, the
// zone text, and every drag inside the builder (objects from the schema browser onto the
// canvas, columns from a box onto another box or a clause grid). The query itself lives in
// the model; the boxes show it.
class Workspace : public QWidget {
    Q_OBJECT
public:
    Workspace(QueryModel& model, SchemaBrowser* browser, QWidget* parent = nullptr);
    ~Workspace() override;

    // The clause grids take drops while a column is dragged; the builder sets them.
    std::function<void(int mode)> setGridDropMode;
    // The builder's colour theme for new boxes.
    int ColorIndex = -1;

    QWidget* picOuter;
    WorkspaceCanvas* picInner;
    QScrollBar* HScroll1;
    QScrollBar* VScroll1;
    QLineEdit* txtZone;

    // 0 no drops, 1 an object is dragged, 2 a column is dragged.
    void SetDragMode(int mode);
    int DragMode() const { return m_dragMode; }
    int DragTableIndex() const { return m_dragTable; }
    // The dragged column's position in its box, from 1.
    int DragColumnItem() const { return m_dragItem; }
    QString DragListItem() const { return m_dragListItem; }
    void SetLocked(bool locked) { m_locked = locked; }
    bool Locked() const { return m_locked; }

    // Drops and drags as the controls report them, in canvas twips or the list's pixels.
    void ObjectDragStarted(const QString& name);
    void ObjectDragEnded();
    void CanvasDragOver(int x, int y);
    void CanvasDrop(int x, int y);
    void ColumnDragStarted(int box);
    void ColumnDragEnded(int box);
    void BoxDrop(int box, const QPoint& listPoint);
    void ShowDropMenu(int x, int y, const QString& menuName);
    void DropMenuCommand(int index, const QString& key);
    // Creates the next box at (x, y) with the dragged object; with all columns also as
    // display rows. Returns its index, or -1.
    int AddTableToWorkspace(int x, int y, bool allColumns);
    // The box of a model index; null when it has none.
    ucTable* Box(int index) const;
    // A box for a model entry that exists already (a query read from a file).
    ucTable* ShowBox(int index);
    // Closes a box after asking, as its close image does.
    void CloseBox(int index);
    // Unloads every box but keeps the model as it is; both scroll values back to 1.
    void ClearBoxes();

    // Box moves, as the caption reports them (twips inside the caption).
    void BoxMouseDown(int box, int x, int y);
    void BoxMouseMove(int box, int x, int y);
    void BoxMouseUp(int box);

    // The canvas: a press selects the link there (the right button removes it), the click
    // after it cycles its kind.
    void CanvasPress(int x, int y, Qt::MouseButton button);
    void CanvasClick();
    void ShowZone(double x, double y);

    // Repaints every link from the model and writes its end points back.
    void RedrawLinks();
    // The scroll ranges for the present canvas and viewport.
    void SetScrollRanges();

signals:
    // A box was added, closed or changed, or links changed.
    void ModelChanged();
    // A box's "Select All Columns" added display rows.
    void DisplayRowsAdded();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Wire(ucTable* t);
    void SyncBox(int index);
    void RefillColumns(int index);
    void AutoScrollStep();
    QStringList LoadTableColumns(const QString& owner, const QString& name, bool synonym);

    QueryModel& m_model;
    QPointer<SchemaBrowser> m_browser;
    QMap<int, ucTable*> m_boxes;
    int m_dragMode = 0;
    int m_dragTable = -1;
    int m_dragItem = 0;
    QString m_dragListItem;
    QString m_dropName; // the object of the last drop on the canvas
    bool m_deferMenu = false;
    double m_dropX = 0;
    int m_dropY = 0;
    int m_dragX = 0, m_dragY = 0;
    bool m_locked = false;
    std::unique_ptr<PopupMenu> m_dropMenu;
    QTimer* m_scrollTimer;
    QPoint m_dragPos{-1, -1};
    QPointer<QLineEdit> m_zone;
};
