#pragma once

#include "monitor/sessions/AshTopList.h"

#include <QString>
#include <QWidget>

class KeyedToolbar;
class QLabel;
class QTabBar;
class frmRunSQL;
class frmTime;
class ucHMBar;

// The session history's top list: over a time window, the sampled time ranked by session,
// user, statement, object, datafile, program, module or action (a tab each), with a drill
// from a row into another ranking restricted to it, the path of the levels, Back and Forward.
// It loads only when asked; a row click tells the host which samples the row stands for.
class ucASHTop : public QWidget {
    Q_OBJECT
public:
    explicit ucASHTop(frmRunSQL& run, QWidget* parent = nullptr);

    // Greys the window, navigation and tab controls; help stays.
    void EnableObjects(bool enable);
    // The load of the selected tab (a tab, the refresh button, a window, a drill, a step).
    void LoadSelected();
    // Selects the tab of the key and loads it.
    void SelectTab(const QString& key);
    QString SelectedKey() const;
    // The window menu's items: "t10" ... "t3600", "tCustom".
    void ChooseWindow(const QString& key);
    // Toolbar2's "backward" and "forward".
    void Navigate(const QString& key);
    // The drill-down menu of the current row, by the key of the ranking chosen.
    void DrillDown(const QString& key);
    // A click on the list.
    void RowClick(int row, int col);

    const AshTopList& Levels() const { return m_list; }
    QString StartText() const { return m_startText; }
    QString EndText() const { return m_endText; }
    // The whole path before it is fitted to the label.
    QString PathText() const { return m_path; }
    // The Select Time dialog, made on first use and kept, so it shows the last choice.
    frmTime* TimeDialog();

    // Set before myClick: the clicked row's predicates, its sql id on the "sql" tab, the tab.
    QString gClickCond, gSQLID, gTabKey;

    KeyedToolbar* Toolbar1;
    KeyedToolbar* Toolbar2;
    KeyedToolbar* Toolbar3;
    QLabel* lbTime;
    QTabBar* TabStrip1;
    QWidget* picNav;
    QLabel* lbNav;
    ucHMBar* ucHMBar1;

signals:
    void myClick(int row, int col);
    // First thing at every load of the ranking.
    void TabClick();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void LoadTopList(const QString& sql, const AshTopList::Tab& tab);
    void Bind(const AshTopList::Binds& binds);
    void ShowDrillPath();
    void Layout();

    frmRunSQL& m_run;
    AshTopList m_list;
    QString m_startText, m_endText, m_path;
    frmTime* m_time = nullptr;
};
