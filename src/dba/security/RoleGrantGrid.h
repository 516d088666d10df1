#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class FlexGrid;

// A row of a grant grid as the script builder reads it.
struct GrantRowState {
    QStringList names;    // the role or privilege; or privilege, schema and object
    QString option;       // "Yes" or empty
    QString loadedOption; // the option of the loaded row of this mark
    QString type;         // the object's type, in a grid that keeps one
    int mark = 0;         // the row's number at the load, 0 for a row the user added
    bool hidden = false;  // a loaded row the user removed
};

// One grant grid of the role editor over a flex grid with a fixed header row and column.
// Rows read at a load carry their number there as row data; rows inserted or removed above
// them never change it, so the builder compares each loaded row with its own loaded option.
// A loaded row the user removes stays, hidden, for the builder to revoke.
class RoleGrantGrid {
public:
    // The name cells start at column 1; optionCol (-1: none) holds "Yes" or nothing, typeCol
    // (-1: none) a hidden column with the object's type.
    RoleGrantGrid(FlexGrid* grid, int nameCols, int optionCol, int typeCol = -1);

    FlexGrid* Grid() const { return m_grid; }
    int OptionColumn() const { return m_optionCol; }
    bool HasDataRow() const;

    // Cut back to the header row, then one row per entry (name cells, then the option when the
    // grid has one, then the type when it keeps one), marked 1, 2, ... in the given order.
    void Load(const QVector<QStringList>& rows);
    // A new row in sorted place (SortedGridItems): its row, or -1 when the grid holds it
    // already (the user was told).
    int Add(const QStringList& names, const QString& type = QString());
    // Flips the current row's option when the current column is the option column.
    bool ToggleOption();
    // Removes the current row: a loaded row is hidden and the next shown row becomes current
    // (the one above when none follows); an added row goes, or is emptied and hidden when it is
    // the only data row.
    void RemoveCurrent();
    QVector<GrantRowState> Rows() const;

private:
    FlexGrid* m_grid;
    int m_nameCols;
    int m_optionCol;
    int m_typeCol;
    QMap<int, QString> m_loadedOptions; // load mark -> option as loaded
};
