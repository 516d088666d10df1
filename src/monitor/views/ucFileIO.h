#pragma once

#include "monitor/views/MonitorQueryView.h"
#include "monitor/views/MonitorViewParts.h"

class ucHMBar;

// The monitor's Datafile view: the instance's datafiles, or its tablespaces, ranked by
// their share of the physical I/O since the instance started, in blocks or in time, each
// with a reads-and-writes bar and a flag; the legend counts the rows of each class.
class ucFileIO : public MonitorQueryView {
    Q_OBJECT
public:
    explicit ucFileIO(frmRunSQL& run, QWidget* parent = nullptr);

    // Fills the list for the selected tab (the tab click and the refresh button).
    void TabClick();

    MonitorViewParts::Legend fmStatus;
    ucHMBar* ucHMBar1;

protected:
    void Layout() override;

private:
    void LoadIOList(const QString& sql, const QString& key);
};
