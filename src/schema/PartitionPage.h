#pragma once

#include "schema/PartitionGrids.h"

#include <QWidget>

#include <functional>
#include <optional>

class CellPicker;
class QCalendarWidget;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

// The partition page of the Create Table and Create Index dialogs: the mode buttons, the
// key-column grid with its column picker, the partition grid with its tablespace picker,
// the "..." button with the calendar (DATE keys) or the value editor, and the index's
// bitmap warning. The page's state is its PartitionGrids; the grids show it.
class PartitionPage : public QWidget {
    Q_OBJECT
public:
    using Mode = PartitionGrids::Mode;
    // The columns the key picker offers: {name, data type}.
    using Columns = std::function<QVector<QStringList>()>;
    using Tablespaces = std::function<std::optional<QStringList>()>;

    explicit PartitionPage(PartitionGrids::Variant variant, QWidget* parent = nullptr);

    void SetColumns(Columns columns) { m_columnsOf = std::move(columns); }
    void SetTablespaces(Tablespaces tablespaces) { m_tablespacesOf = std::move(tablespaces); }

    const PartitionGrids& Grids() const { return m_grids; }
    // Stores an open picker or cell editor into its cell (before the design is read).
    void Commit();
    // ResetPartitionGrids: the page emptied, the mode kept.
    void Reset();
    // A mode button selected (by the user or from code): the page emptied.
    void SelectMode(Mode mode);
    // Local mode: the table's columns and partitions shown, nothing to edit.
    void ShowLocal(const QVector<QStringList>& columns, const QVector<QStringList>& partitions);
    // Index dialog: no mode chosen yet (before a table is).
    void ClearMode();
    void SetWarning(bool shown);
    // Index dialog: with Bitmap ticked no key column can be chosen.
    void SetPickerWithheld(bool withheld) { m_withheld = withheld; }
    void ChooseDate(const QDate& date);
    void ShowValueButton();
    void EditValue();

    // The table's partition design (None when no mode is selected).
    PartitionDesign TableDesign() const;

    QRadioButton *optRange = nullptr, *optHash = nullptr, *optList = nullptr, *optLocal = nullptr;
    QTableWidget *flexPColumns = nullptr, *flexPName = nullptr;
    QPushButton* cmdDate = nullptr;
    QCalendarWidget* MonthView1 = nullptr;
    QGroupBox* frmWarning = nullptr;
    QLabel* Ch = nullptr;

signals:
    // Local chosen by the user (the index dialog fills the page).
    void LocalClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Render();
    // The key row the user last clicked, painted as HighlightGridRow paints it.
    void Highlight(int row);
    void PaintHighlight();
    // Keys of the partition grid without an open editor; true when taken.
    bool PartitionKey(QKeyEvent* key);
    void CellEdited(int row, int column);
    void AddColumnRow();
    void DeleteColumnRow();
    void DeletePartitionRow();
    void PlaceWarning();

    PartitionGrids m_grids;
    Columns m_columnsOf;
    Tablespaces m_tablespacesOf;
    QStringList m_tablespaces;
    QVector<QStringList> m_offered; // the picker's list at its last opening
    CellPicker* m_columnPicker = nullptr;
    CellPicker* m_tablespacePicker = nullptr;
    QString m_undo;
    bool m_withheld = false;
    bool m_rendering = false;
    bool m_noMode = false;
    int m_highlighted = -1;
};
