#pragma once

#include "dba/plan/PlanTree.h"
#include "ora/OraPtr.h"

#include <QList>
#include <QStringList>
#include <QVector>
#include <QString>
#include <QWidget>

#include <functional>

class QMenu;
class QPainter;
class QTabBar;
class ucMyGrid3;

// The explain-plan control: the plan of one statement as a tree in a grid, one row per
// plan line, and on its second tab the optimizer statistics of the tables and indexes the
// plan reads. The plan comes from EXPLAIN PLAN into PLAN_TABLE (RunPlan) or from the
// server's cached plan of a statement address (ExecutePlan).
class ucPlan : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int ColorIndex MEMBER ColorIndex)
public:
    explicit ucPlan(QWidget* parent = nullptr);
    ~ucPlan() override;

    // Set by the host before any call.
    OraDatabasePtr oraDatabase;
    OraSessionPtr oraSession;
    OraDynasetPtr sqldynaset;
    QString username;
    QString password;
    QString servername;
    int ColorIndex = -1;
    bool isSelectAnyTable = false;

    // Shows a text in the value window, modally; tests replace it.
    std::function<void(const QString& caption, const QString& text)> TextWindow;
    // Makes the statement id of each explain; tests fix it.
    std::function<QString()> StatementIdMaker;

    void RunPlan(const QString& pSQL, const QString& pSQLAddress = QString());
    void ExecutePlan(const QString& pSQLAddress, const QString& pChildNumber = QString());
    void ExpandNode();
    void CollapseNode();
    void CopyExePlan();
    void ClearObjects();
    void ShowTabs(bool pShow);
    void LoadTableStat(const QString& pSQLAddress);
    void LoadIndexStat(const QString& pSQLAddress);
    // What ExecutePlan (cached, no child number), LoadTableStat and LoadIndexStat show, from
    // rows their queries (PlanSql) gave elsewhere, each field as display text: a host that
    // reads them on its worker. failure, when not empty, is reported after the rows before it.
    void ShowPlanRows(const QVector<QStringList>& rows, const QString& failure = QString());
    void ShowStatRows(bool tables, const QVector<QStringList>& rows, const QString& failure = QString());
    void TabClick(const QString& pkey);
    void NT_SQLExecuteStmtList(const QString& sqlQuery);
    QList<QWidget*> GetControls() const;

    // The context menu's commands by key: "CopyPlan", "ExpandNode", "CollapseNode".
    void PlanMenuCommand(const QString& key);
    // The statistics tool tip for a plan row and column; false when the grid should show
    // its own tip (nothing found) with title and text left as they came.
    bool StatisticsTip(int row, int col, QString& title, QString& text) const;

    ucMyGrid3* ucMyPlan() const { return m_plan; }
    ucMyGrid3* msflexTable() const { return m_table; }
    ucMyGrid3* msflexIndex() const { return m_index; }
    QTabBar* TabStrip1() const { return m_tabs; }
    QString StatementId() const { return m_statementId; }
    QMenu* PlanMenu() const { return m_menu; }

signals:
    void ExecuteError(const QString& pError);
    // A Describe window is wanted for the object (owner + "." + name).
    void DescribeObject(const QString& name);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    ucMyGrid3* m_plan = nullptr;
    ucMyGrid3* m_table = nullptr;
    ucMyGrid3* m_index = nullptr;
    QTabBar* m_tabs = nullptr;
    QMenu* m_menu = nullptr;
    QString m_statementId;
    bool m_tabsLayout = true;
    int m_browseImageIndex = -1;

    void BuildPlanTree(const QString& statementId, const QString& sqlAddress, const QString& childNumber);
    // read: whether the query ran (the grid is replaced); serverText goes with ExecuteError.
    void FillPlanTree(const QVector<QStringList>& lines, bool read, QString failure, const QString& serverText);
    void FillStatGrid(ucMyGrid3* grid, bool tables, const QVector<QStringList>& rows, bool read, const QString& failure);
    void SetPlanRowIcon(int row, const QString& key);
    void FillTableStatistics(const QString& statementId, const QString& sqlAddress);
    void FillIndexStatistics(const QString& statementId, const QString& sqlAddress);
    void FillStatistics(ucMyGrid3* grid, bool tables, const QString& statementId, const QString& sqlAddress);
    void SetupStatGrid(ucMyGrid3* grid, const QStringList& headers);
    void OnTabChanged();
    void LayoutControls();
    bool IsObjectLine(int row) const;
    void ShowPlanMenu(double x, double y);
    void Describe(const QString& owner, const QString& name);
};
