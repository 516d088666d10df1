#pragma once

#include "data/querybuilder/BuilderLayout.h"
#include "data/querybuilder/QueryBinds.h"
#include "data/querybuilder/QueryBuilderPane.h"
#include "data/querybuilder/QueryModel.h"

#include <QPalette>

#include <array>

class KeyedToolbar;
class QMimeData;
class SchemaBrowser;
class Workspace;
class QAction;
class QLabel;
class QLineEdit;
class QTabBar;
class rtCM;
class ucDropdown;
class ucEditGrid;

// The visual query builder: the schema browser, the workspace with its table boxes and
// links, the five clause grids and the command toolbar, over one query model.
class ucSQL : public QueryBuilderPane {
    Q_OBJECT
public:
    explicit ucSQL(QWidget* parent = nullptr);
    ~ucSQL() override;

    // Installs the hosts' factory for plain and master-detail builders.
    static void Register();

    QueryModel& Model() { return m_model; }
    const QueryModel& Model() const { return m_model; }

    QString gFileName;
    bool gLocked = false;
    // The recent-queries list of this kind of builder.
    QString gRecentFile = QStringLiteral("lastquery.idx ");

    // Query files. SaveQuery writes atomically; a failure is reported and changes nothing.
    bool SaveQuery(const QString& pName);
    // Replaces the query only when the whole file was read; otherwise reports the line and
    // the fault and keeps the query, its file name and the recent list.
    void OpenQuery(const QString& pName);
    void SaveQueryDialog();
    void OpenQueryDialog();
    // Recent queries.
    void AddRecentQuery(const QString& path, int maxOld);
    void LoadRecentQueries();
    QString GetRecentQueryFile(int index);

    // QueryBuilderPane
    void InitMasterDetails() override;
    void LoadSchema() override;
    void NewQuery(bool force = false) override;
    QString GetSQL(bool lineBreaks = true) override;
    void SetBindVariables(const OraDatabasePtr& database) override;
    void AddMyBindVariables(const VariableAdder& addVariable) override;
    void LockObjects(bool lock) override;
    void AddCondition(const QString& column, const QString& op, const QString& value) override;
    void InitSpace() override;
    QList<QWidget*> GetControls() const override;
    void ClearObjects() override;

    QString GetSQLNormal(bool lineBreaks = true) const;
    // The procedure editor's variable grid takes the same rows.
    void AddBindVariables(const VariableAdder& addVariable);
    void ClearFilter();
    void ShowSQLText(bool showText);
    // Raises: the toolbar has no button keyed "run".
    void EnableExecute();
    bool UseBindVariables() const { return m_model.useBindVariables; }
    void SetUseBindVariables(bool on);

    // Columns (positions from 1) of the dragged box dropped on clause grid i; ends the drag.
    void DropOnGrid(int grid, const QList<int>& items);
    // A drop on clause grid i: the dragged box's selected columns, when the drag is ours.
    void DropOnGrid(int grid, const QMimeData* data);
    // The clause grid of tab n (from 1) in front.
    void SelectClauseTab(int tab);
    int SelectedClauseTab() const;
    // A press on a condition grid's header cell swaps its connector.
    void GridClick(int grid);
    void ClearGrid(int grid);
    // "..." beside a cell or the row menu's "More" (col -1): the cell in the function browser.
    void ClickMore(int index, int row, int col);

    // The controls, by their names.
    KeyedToolbar* Toolbar1 = nullptr;
    ucDropdown* ucDropdown1 = nullptr;
    QTabBar* TabStrip2 = nullptr;
    std::array<ucEditGrid*, QueryModel::GridCount> ucEdit{};
    std::array<QWidget*, QueryModel::GridCount> picTitle{};
    std::array<QLabel*, QueryModel::GridCount> lbTitle{};
    std::array<QLabel*, QueryModel::GridCount> imgClear{};
    std::array<QLabel*, QueryModel::GridCount> imgUp{};
    std::array<QLabel*, QueryModel::GridCount> imgDown{};
    QWidget* Picture1 = nullptr; // the bar left of the clause panels
    QWidget* Picture2 = nullptr; // the bar right of the schema browser
    SchemaBrowser* browser = nullptr;
    Workspace* workspace = nullptr;
    rtCM* rtbSQL = nullptr;
    BuilderLayout::State& LayoutState() { return m_layout; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildToolbar();
    void RecentSelect(bool& cancel, int index);
    void Grab(QWidget* bar, bool held);
    // The workspace's boxes and links again from the model.
    void ShowModel();
    void BuildClauseGrids();
    void ToolbarClick(const QString& key);
    BuilderLayout::Metrics LayoutMetrics() const;
    void Arrange();
    void DefaultSplitters();

    QueryModel m_model;
    QueryBinds m_binds;
    QAction* m_sepMaster = nullptr;
    QWidget* m_zone = nullptr; // the toolbar's place for the zone text
    BuilderLayout::State m_layout;
    int m_armed = 0;      // 1 or 2: that splitter bar follows the pointer
    int m_titleArmed = 0; // stacked panels: the title bar that follows the pointer
    QPalette m_grabbedPalette;
};
