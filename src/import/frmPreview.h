#pragma once

#include <QDialog>
#include <QFont>
#include <QVector>

#include "ora/core/OraValue.h"

class FlexGrid;
class ImportRecordset;
class QLabel;
class QPushButton;

// The first 50 records of the source query in a grid, header row and an empty first
// column fixed; Close only hides the window.
class frmPreview : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRecords = 50;

    explicit frmPreview(QWidget* parent = nullptr);

    // The field names and up to 50 rows of rs, from its first row. Runs where the recordset
    // may be read (the window's worker); the window is filled by LoadPreview.
    struct Rows {
        QStringList names;
        QVector<QVector<OraValue>> values;
        QString error; // what stopped the reading; the rows before it stay
    };
    static Rows ReadRows(ImportRecordset& rs);
    // Fills the grid; a reading failure is shown after what was read.
    void LoadPreview(const Rows& rows);
    void HFG_AutosizeCols(FlexGrid* myGrid, QFont& measure, int lFirstCol, int lLastCol, bool bCheckFont);
    void ColorFixedColumn(FlexGrid* flex, bool pColumn);

    QLabel* lbTitle;
    FlexGrid* msFlex;
    QPushButton* cmdClose;
};
