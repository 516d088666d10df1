#pragma once

#include <QString>

class ucEditFlex;

// The cell button of LOB and object cells, the value viewer and every LOB action of the
// result grid, for the grid and for its record view alike.
class CellValueActions {
public:
    explicit CellValueActions(ucEditFlex& grid) : m_grid(grid) {}

    // Configures the cell button for the current column and lays it over the cell.
    void PlaceCellButton();
    // The current cell's value by its type; a LOB opens with the desktop's program (0) or
    // through the choice of a program (1).
    void ViewCellValue(int openWith);
    // A pick in the menu of the cell button ("lob" or "object") of either view.
    void MenuPick(const QString& button, const QString& item);

    // The record view's hooks.
    void RecordEnterCell();
    void RecordStartEdit(bool& allow);
    void RecordClickMore();

private:
    static int TypeOf(ucEditFlex& g, int col);
    void OpenLobCell(qint64 position, int field, int openWith);
    // An OBJECT, REF, VARRAY or nested TABLE value in the object attributes window; the row
    // is written when the window changed it.
    void ShowObjectValue(qint64 position, int field, int type);
    // True when the field's OBJECT value can be opened, after making a new one for a Null
    // value when the user asks for that in edit mode.
    bool EnsureObjectValue(int field);
    void SaveLobCellAs();
    void ModifyLobCell(int mode);
    void WriteLobCell(qint64 position, int field, int mode);
    void ViewRecordFieldValue();
    // The grid's current cell and the record view's current cell both show text.
    void ShowCellText(const QString& text, bool recordView);
    // The failure of a LOB action, as the user is told it.
    QString FailureText(const std::exception& e) const;

    ucEditFlex& m_grid;
};
