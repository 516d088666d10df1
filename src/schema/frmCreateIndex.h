#pragma once

#include "schema/CreateObjectDialog.h"
#include "schema/IndexDesign.h"
#include "schema/IndexKindRules.h"

#include <optional>

class CellPicker;
class LookupCombo;
class PartitionPage;
class QCheckBox;
class QComboBox;
class QTableWidget;

// The Create Index dialog: the new index's name, schema and tablespace, the table it indexes
// and its columns in key order, Unique, Bitmap or Reverse, storage and options, and global
// range or local partitions; composed into CREATE INDEX and run on a session of its own.
class frmCreateIndex : public CreateObjectDialog {
    Q_OBJECT
public:
    explicit frmCreateIndex(QWidget* parent = nullptr);
    ~frmCreateIndex() override;

    // Registers the dialog with ObjectDialogs and the openers of the browser and main window.
    static void Register();

    QString Caption() const override { return QStringLiteral("Create Index"); }
    // (server, user) or (table, server, user): the caption and the pages' first state, the
    // table preselected by its exact name (the first table when none is given).
    void InitObject(const QStringList& arguments) override;

    // Reads the table list of the schema in cmbUser behind the dialog and, once it is back,
    // selects table (the first when empty); thenChange runs the table change after that too.
    void LoadTableList(const QString& table, bool thenChange = false);
    // The chosen table's change: its columns, the kind cleared, Global selected.
    void TableChanged();
    IndexDesign Design();
    QString GetCreateSQL() override;

    LookupCombo* cmbUser = nullptr;
    LookupCombo* cmbUserTable = nullptr;
    QTableWidget* msFlexCols = nullptr;
    QCheckBox *chkUnique = nullptr, *chkBitmap = nullptr, *chkReverse = nullptr;
    PartitionPage* frmPartitions = nullptr;

private:
    QWidget* BuildGeneral();
    // The tablespace list with "<DEFAULT>".
    std::optional<QStringList> Tablespaces();
    void LoadColumns();
    void TableListLoaded(bool ok);
    void SelectListedTable();
    // Greys what the table change resets while the table list is read.
    void WaitForTables(bool on);
    void LoadLocalPartitions();
    // Applies the rule's outcome to the check boxes, the choices and the partition page.
    void Apply();
    void ResetIndexColumns();
    void RowsMenu(const QPoint& at);
    void SetName(int row, const QString& name);
    // The Datatype cell for the name chosen in row.
    void ShowColumnType(int row, const QString& name);
    void CommitColumns();

    CellPicker* m_columnPicker = nullptr;
    QString m_listedTable;         // the table to select once the list is back
    bool m_changeAfterList = false; // a schema choice: the table change runs once more after it
    bool m_tableListAsked = false;
    QVector<QStringList> FlxGd; // the chosen table's columns: {name, data type}, by name
    IndexKindRules::State m_kind;
    bool m_applying = false;
    // The editor's text when a scroll closed it, for its row's cell once that is left.
    QString m_scrolledText;
    int m_scrolledRow = -1;
};
