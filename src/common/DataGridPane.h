#pragma once

#include "ora/OraPtr.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// A data grid as a detail panel hosts it: it shows the rows of a dynaset that the host opened
// and fetches more as the user moves; read-only unless the host allows editing, when it
// writes the user's changes through that dynaset. The data folder installs the factory;
// without one a host's Data tab stays empty.
class DataGridPane : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The grid's menu offers filter operators on a cell ("=", "IS NULL", ...).
    virtual void SetShowFilterMenu(bool on) = 0;
    virtual void SetColorIndex(int index) = 0;
    // Empties the grid and shows the dynaset's first rows, editing off.
    virtual void ShowDynaset(const OraDynasetPtr& dynaset, const OraDatabasePtr& database, const OraSessionPtr& session) = 0;
    virtual void ClearRecords() = 0;
    // Drops the dynaset and the connection.
    virtual void Reset() = 0;
    virtual void FirstRec() = 0;
    virtual void GotoRec() = 0;
    virtual void LastRec() = 0;
    // True: record by record.
    virtual bool GetViewMode() const = 0;
    virtual void SetViewMode(bool browse) = 0;
    virtual void MyExport(const QString& type = QString()) = 0;
    // The header texts, the column names of the rows shown.
    virtual QStringList ColumnNames() const = 0;
    virtual QString CurrentColumnName() const = 0;
    virtual QString CurrentCellText() const = 0;
    // Rows loaded so far, and the text of a cell (row and column from 1).
    virtual int LoadedRows() const = 0;
    virtual QString Cell(int row, int col) const = 0;
    virtual QList<QWidget*> GetControls() const = 0;
    // Editing allowed for the rows shown from now on (off until the host says so).
    virtual void SetAllowEdit(bool on) = 0;
    // Into editing (true) or read-only; the grid answers with EditModeChange.
    virtual void SetEditable(bool on) = 0;
    // 0 the rows cannot be edited, 1 editable but read-only now, 2 being edited.
    virtual int EditMode() const = 0;

    using Factory = std::function<DataGridPane*(QWidget* parent)>;
    static Factory& Creator();
    // A new grid, or nullptr without a factory.
    static DataGridPane* Create(QWidget* parent);

signals:
    void MenuClick(const QString& key);
    void ViewModeChange(bool browse);
    // After the grid wrote an update, an insert or a delete through its dynaset.
    void Change();
    void EditModeChange(int mode);
};
