#pragma once

#include "monitor/views/MonitorViewParts.h"

#include <QWidget>

class KeyedToolbar;
class QTabBar;
class frmRunSQL;
class ucHMBar;

// The monitor's Datafile view: the instance's datafiles, or its tablespaces, ranked by
// their share of the physical I/O since the instance started, in blocks or in time, each
// with a reads-and-writes bar and a flag; the legend counts the rows of each class.
class ucFileIO : public QWidget {
    Q_OBJECT
public:
    explicit ucFileIO(frmRunSQL& run, QWidget* parent = nullptr);

    void EnableObjects(bool enable);
    // Fills the list for the selected tab (the tab click and the refresh button).
    void TabClick();
    QString SelectedKey() const;
    void SelectTab(const QString& key);

    KeyedToolbar* Toolbar1;
    KeyedToolbar* Toolbar2;
    MonitorViewParts::Legend fmStatus;
    QTabBar* TabStrip1;
    ucHMBar* ucHMBar1;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void LoadIOList(const QString& sql, const QString& key);
    void Layout();

    frmRunSQL& m_run;
};
