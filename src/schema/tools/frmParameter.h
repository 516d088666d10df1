#pragma once

#include "schema/tools/ParameterScript.h"
#include "schema/tools/ToolWindow.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;
class ucMyGrid;
class ucScript;

// The system parameters window: the instance's initialization parameters in a grid whose
// VALUE cells the user edits where the server allows it, the ALTER SYSTEM script for the
// changed values (shown, asked, then run until the first failure), and read-only tabs for
// the server parameter file and the three NLS views.
class frmParameter : public ToolWindow {
    Q_OBJECT
public:
    explicit frmParameter(QWidget* parent = nullptr);

    QString FormType() const override { return QStringLiteral("frmParameter"); }
    void LoadParameter() override;

    void EnableCommands(bool enabled);
    void LockObject(bool lock) override;
    void LoadInitParameters();
    ParameterScript::Script BuildAlterScript() const;
    void ShowSQL();
    void ApplyChanges();
    void ShowScript();
    void HideScript();
    // By the tab's key: "ip", "sp", "inls", "dnls", "snls".
    void SelectTab(const QString& key);

    ucMyGrid* Parameters() const { return MSFlexGrid1; }
    ucMyGrid* OtherGrid() const { return MSFlexGrid2; }
    ucScript* ScriptPane() const { return ucScript1; }
    QTabBar* Tabs() const { return TabStrip1; }
    QComboBox* Scope() const { return cmbScope; }
    QPushButton* ShowSqlButton() const { return cmdShowSQL; }
    QPushButton* ApplyButton() const { return cmdApply; }
    QPushButton* RefreshButton() const { return cmdRefresh; }
    int ValueColumn() const { return m_valueColumn; }
    // The row of a parameter by its name, 0 when the grid has none.
    int RowOf(const QString& name) const;

    // The queries of the tabs, as sent.
    static QString QueryOf(const QString& key);

private:
    bool Modifiable(int row) const;
    // A query's rows into a grid, read on the session's worker and filled once back, then
    // then runs; a failure is told.
    void LoadGrid(ucMyGrid* grid, const QString& sql, std::function<void()> then);
    // The key of the tab in front ("ip" before the tabs are there).
    QString CurrentKey() const;
    // The script built and shown; false, with the reason told, when it cannot be made.
    bool ShowBuiltScript(ParameterScript::Script& script);
    void TabClicked(int index);
    // The statements that ran count as saved; the other changed cells stay changed.
    void KeepApplied(const QVector<int>& appliedRows);

    QTabBar* TabStrip1 = nullptr;
    ucMyGrid* MSFlexGrid1 = nullptr;
    ucMyGrid* MSFlexGrid2 = nullptr;
    ucScript* ucScript1 = nullptr;
    QPushButton* cmdShowSQL = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdApply = nullptr;
    QLabel* lbScope = nullptr;
    QComboBox* cmbScope = nullptr;
    QWidget* m_gridArea = nullptr;
    int m_nameColumn = 0;
    int m_valueColumn = 0;
    int m_modifiableColumn = 0;
    int m_serverMajorVersion = 0;
};
