#pragma once

#include "monitor/views/MonitorViewParts.h"

#include <QWidget>

class KeyedToolbar;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class frmRunSQL;
class ucHRBar;
class ucSQLDetail;

// The monitor's Top SQL view: the shared SQL area ranked by one measure (a tab), the top N
// statements with their share of the instance's total as a number, a bar and a flag, the
// legend's counts, an optional search of the statements' text, and the clicked statement
// in the detail pane below. Loads only when asked.
class ucTopSQL : public QWidget {
    Q_OBJECT
public:
    explicit ucTopSQL(frmRunSQL& run, QWidget* parent = nullptr);

    // The time tabs on servers of release 10 and later; prepares the detail pane.
    void InitObjects();
    void Refresh();
    void EnableObjects(bool enable);
    // The refresh button's menu: "t50", "t100", "t500", "t1000".
    void ChooseTopN(const QString& key);
    // A click on the list.
    void ListClick();
    // The row limit in force (the refresh button's Tag).
    int TopN() const;
    QString SelectedKey() const;
    // Selects a tab by key as a click would (and loads).
    void SelectTab(const QString& key);

    KeyedToolbar* Toolbar1;
    KeyedToolbar* Toolbar2;
    QLabel* lbSearch;
    QLineEdit* txtSearch;
    MonitorViewParts::Legend fmStatus;
    QTabBar* TabStrip1;
    ucHRBar* ucHRBar1;
    ucSQLDetail* ucSQLDetail1;
    QPushButton* cmdRefresh;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadTopSQLList(const QString& sql, const QString& header, double nearCritical, double critical);
    void AddTab(int index);
    void Layout();

    frmRunSQL& m_run;
};
