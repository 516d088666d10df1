#pragma once

#include "common/DataGridPane.h"

class ucEditFlex;

// The result grid as the detail panels' data grid.
class EditFlexPane : public DataGridPane {
    Q_OBJECT
public:
    explicit EditFlexPane(QWidget* parent = nullptr);

    // Installs the factory of DataGridPane.
    static void Register();

    void SetShowFilterMenu(bool on) override;
    void SetColorIndex(int index) override;
    void ShowDynaset(const OraDynasetPtr& dynaset, const OraDatabasePtr& database, const OraSessionPtr& session) override;
    void ClearRecords() override;
    void Reset() override;
    void FirstRec() override;
    void GotoRec() override;
    void LastRec() override;
    bool GetViewMode() const override;
    void SetViewMode(bool browse) override;
    void MyExport(const QString& type = QString()) override;
    QStringList ColumnNames() const override;
    QString CurrentColumnName() const override;
    QString CurrentCellText() const override;
    int LoadedRows() const override;
    QString Cell(int row, int col) const override;
    QList<QWidget*> GetControls() const override;
    void SetAllowEdit(bool on) override;
    void SetEditable(bool on) override;
    int EditMode() const override;

    ucEditFlex* Grid() const { return m_grid; }

private:
    ucEditFlex* m_grid = nullptr;
    bool m_allowEdit = false;
};
