#pragma once

#include "monitor/detail/DetailChartPane.h"
#include "monitor/detail/DetailTree.h"

#include <QWidget>

#include <functional>

class KeyedToolbar;
class QTreeWidget;
class QTreeWidgetItem;
class frmAssociate;

// The "Statistic" view: a tree of every sampled statistic, wait event, wait class and KPI
// function with its value when its branch was built, filtered and sorted from its popup
// menus, beside the chart pane. It sends no statement; the main window's refresh does not
// touch it.
class ucDetailStat : public QWidget {
    Q_OBJECT
public:
    explicit ucDetailStat(QWidget* parent = nullptr);

    void InitControl();
    void RefreshAll();
    void EnableObjects(bool enable);

    // The branches, rebuilt from sources (the globals unless a test gives its own).
    void BuildCounterBranch(QChar branch, bool byValue, bool ascending, const QString& filter);
    void BuildClassBranch(bool byValue, bool ascending);
    void BuildFunctionBranch();

    void Toolbar1Click(const QString& key);
    // A popup menu item, by key.
    void MenuClick(const QString& key);
    // The popup menu of the selected node, as shown (empty for a node without one).
    struct MenuItem {
        QString caption;
        QString key;
    };
    std::vector<MenuItem> MenuItems() const;
    // A click on a node, as the tree's left button gives it.
    void NodeClick(QTreeWidgetItem* node);

    bool LastValueMode() const { return m_lastValue; }
    QTreeWidgetItem* Root(const QString& key) const;
    // A node of the tree: its key (a prefix and a number, -1 for a root), text and value.
    static QTreeWidgetItem* NewNode(const char* prefix, int number, const QString& text, double value);
    static QString KeyOf(const QTreeWidgetItem* node);
    static double ValueOf(const QTreeWidgetItem* node);

    // Tests give their own sources; null returns to the globals.
    void SetSources(std::function<DetailTree::Sources(bool lastValue)> sources) { m_sources = std::move(sources); }

    KeyedToolbar* Toolbar1;
    QTreeWidget* TreeObject;
    DetailChartPane* Pane;
    frmAssociate* Associate;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Layout();
    QTreeWidgetItem* ReplaceRoot(const QString& key, const std::vector<DetailTree::Node>& nodes);
    void ShowPopup();
    void FilterSort();
    void ShowSelected();
    void ExpandAndSelect(const QString& key);
    DetailChartPane::NodeInfo Info(const QTreeWidgetItem* node) const;
    DetailTree::Sources Sources() const;

    bool m_lastValue = true;
    int m_lastButton = 0;
    std::function<DetailTree::Sources(bool)> m_sources;
};
