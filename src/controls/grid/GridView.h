#pragma once

#include "controls/grid/GridDelegate.h"

#include <QTableView>

class GridModel;

// The grid control's view: a table over GridModel with rows and columns counted from 1, that
// reports what happens to it (header clicks, edit requests, keys, mouse, scrolling) as
// notifications whose by-pointer arguments the receiver may change. It edits nothing itself:
// an edit is requested, and ended or cancelled by the owner.
class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(GridModel* model, QWidget* parent = nullptr);

    GridModel* Model() const { return m_model; }

    int CurrentRow() const;
    int CurrentCol() const;
    // Makes the cell current and selects it; 0 for either clears the current cell.
    void SetCurrent(int r, int c);
    bool IsSelected(int r, int c) const;
    // Rectangle of a cell in twips, relative to this widget; false when there is no such cell.
    bool CellBoundary(int r, int c, int* left, int* top, int* width, int* height) const;
    int MouseRow() const { return m_mouseRow; }
    int MouseCol() const { return m_mouseCol; }

    bool Editable() const { return m_editable; }
    void SetEditable(bool on) { m_editable = on; }
    bool RowMode() const { return m_rowMode; }
    void SetRowMode(bool on);
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool on);
    bool HotTrack() const { return m_hotTrack; }
    void SetHotTrack(bool on) { m_hotTrack = on; }
    bool StretchLastColumn() const;
    void SetStretchLastColumn(bool on);
    GridDelegate::Lines& Lines() { return m_lines; }
    void LinesChanged() { viewport()->update(); }

    // Edit state: a request that nobody cancels puts the view into it; EndEdit reports the
    // end of the edit and then that it closed, CancelEdit only that it closed.
    void RequestEdit(int r, int c, int key);
    bool IsEditing() const { return m_editRow > 0; }
    int EditRow() const { return m_editRow; }
    int EditCol() const { return m_editCol; }
    void EndEdit();
    void CancelEdit();

    // Brings the view's hidden rows in line with the rows' visible flags.
    void SyncHiddenRows(int row = 0);
    // Columns whose single click asks for an edit (check boxes).
    void SetClickEdits(std::function<bool(int col)> f) { m_clickEdits = std::move(f); }

signals:
    void headerClicked(int col);
    void columnResized(int col, int* width, bool* cancel);
    void headerRightClicked(float x, float y);
    void selectionMoved(int row, int col);
    void hotItem(int row, int col);
    void editRequest(int row, int col, int key, bool* cancel);
    void endOfEdit(int row, int col);
    void editEnded();
    void keyDown(int* keyCode, int* shift);
    void keyUp(int* keyCode, int* shift);
    void mouseDown(int* button, int* shift, float* x, float* y);
    void mouseMoved(int* button, int* shift, float* x, float* y);
    void mouseUp(int* button, int* shift, float* x, float* y);
    void doubleClick();
    void scrolled(int bar);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool MouseRelay(QMouseEvent* e, int which);
    void OnSectionResized(int logical, int oldSize, int newSize);

    GridModel* m_model;
    GridDelegate::Lines m_lines;
    std::function<bool(int)> m_clickEdits;
    int m_mouseRow = 0;
    int m_mouseCol = 0;
    int m_editRow = 0;
    int m_editCol = 0;
    bool m_editable = false;
    bool m_rowMode = false;
    bool m_multiSelect = false;
    bool m_hotTrack = false;
    bool m_resizing = false;
};
