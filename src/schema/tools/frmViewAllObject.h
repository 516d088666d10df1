#pragma once

#include "schema/tools/ObjectSearchSql.h"
#include "schema/tools/ToolWindow.h"

#include <functional>
#include <memory>

class KeyedToolbar;
class PopupMenu;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class SearchResultModel;
class ToolSplitter;
class rtCM;

// The object search window: objects found by name, table, index or constraint column, or
// source text, grouped by object type and owner or by owner and object type in a tree; a
// node's objects in the result grid (a result set of its own, read as the grid scrolls), the
// current one's dictionary record and, on request, its DDL.
class frmViewAllObject : public ToolWindow {
    Q_OBJECT
public:
    explicit frmViewAllObject(QWidget* parent = nullptr);
    ~frmViewAllObject() override;

    QString FormType() const override { return QStringLiteral("frmViewAllObject"); }

    // --- the tree -------------------------------------------------------------------------
    void LoadTreeObject();
    void ReloadSubTree();
    // The search button: the roots back to "Loading ...", and the first root's objects listed.
    void SearchClick();
    void SetGrouping(bool byType, bool on);
    void TreeObject_NodeClick(QTreeWidgetItem* node);
    // The node's objects listed in the grid under its heading.
    void ListNode(QTreeWidgetItem* node);
    void ExpandAll(bool expand);

    // --- the result side ------------------------------------------------------------------
    // The listing is queued; then runs once its rows are in the grid (also after a failure).
    void SQLExecuteStmtList(const PanelQuery& query, std::function<void()> then = {});
    void ResultRowClick();
    // "first", "goto", "last".
    void ResultToolbarClick(const QString& key);
    void GotoResultRow(qint64 row);
    void SetShowScript(bool on);

    ObjectSearchSql::Search CurrentSearch() const;
    ObjectSearchSql::Node NodeOf(QTreeWidgetItem* item) const;
    static QString KeyOf(const QTreeWidgetItem* item);

    // For tests and the layout.
    QLineEdit* SearchText() const { return txtName; }
    QComboBox* MatchMode() const { return cmbMatch; }
    QCheckBox* Criterion(int i) const { return m_criteria[i]; }
    QCheckBox* GroupByType() const { return chkType; }
    QCheckBox* GroupByUser() const { return chkUser; }
    QTreeWidget* Tree() const { return TreeObject; }
    QTreeWidgetItem* TypeRoot() const { return typeRootNode; }
    QTreeWidgetItem* SchemaRoot() const { return schemaRootNode; }
    QTableView* ResultGrid() const { return MSFlexGrid2; }
    SearchResultModel* Results() const { return m_results.get(); }
    QTableWidget* DetailGrid() const { return MSFlexGrid1; }
    rtCM* Script() const { return RichTextBox1; }
    QCheckBox* ShowScriptBox() const { return chkScript; }
    QLabel* TopHeading() const { return lbTop; }
    QLabel* BottomHeading() const { return lbBottom; }
    ToolSplitter* SideSplitter() const { return Picture1; }
    ToolSplitter* PaneSplitter() const { return Picture2; }
    // The current result row's value in the detail grid by field name; empty when none.
    QString GetDetailValue(const QString& name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

private:
    void BuildLeftPane(QWidget* pane);
    void BuildResultPane(QWidget* pane);
    void BuildDetailPane(QWidget* pane);
    QTreeWidgetItem* AddRoot(bool byType, int at);
    // Queued; then runs once the detail grid is filled, or its failure shown.
    void ShowDetailRecord(const PanelQuery& query, std::function<void()> then);
    void ShowObjectScript(const QString& type, const QString& owner, const QString& name);
    // The script editor with that DDL; empty: the not-supported text.
    void ShowScriptText(const QString& text);
    // Row n (or the last for the largest number) current and on top, when the grid has it.
    void ShowResultRow(qint64 row);
    void ShowTreeMenu(const QPoint& at);
    void CopySelection(QTableView* view);
    void CopySelection(QTableWidget* grid);
    // The script box shows for a server of version 9 or later, once the version is known.
    void ShowScriptBoxForVersion();

    QLineEdit* txtName = nullptr;
    KeyedToolbar* tbSearch = nullptr;
    QComboBox* cmbMatch = nullptr;
    QGroupBox* fmOption = nullptr;
    QCheckBox* m_criteria[5] = {};
    QCheckBox* chkType = nullptr;
    QCheckBox* chkUser = nullptr;
    QTreeWidget* TreeObject = nullptr;
    QTreeWidgetItem* typeRootNode = nullptr;
    QTreeWidgetItem* schemaRootNode = nullptr;
    int lastTreeButton = 0;
    std::unique_ptr<PopupMenu> treeMenu;

    QLabel* lbTop = nullptr;
    KeyedToolbar* Toolbar1 = nullptr;
    QTableView* MSFlexGrid2 = nullptr;
    std::unique_ptr<SearchResultModel> m_results;
    QLabel* lbBottom = nullptr;
    QCheckBox* chkScript = nullptr;
    QTableWidget* MSFlexGrid1 = nullptr;
    rtCM* RichTextBox1 = nullptr;
    ToolSplitter* Picture1 = nullptr;
    ToolSplitter* Picture2 = nullptr;
    ToolSplitter* m_detailSplit = nullptr;
    int m_serverMajor = -1;
    // Expand All reached a root still loading: the groups expand once its answer comes
    // (type root, schema root).
    bool m_expandLoaded[2] = {false, false};
    bool m_placed = false;
};
