#pragma once

#include "monitor/views/MonitorQueryView.h"

class ucHMBar;
class ucSQLDetail;

// The monitor's Others view: the sessions holding sort space with their statements (a click
// shows one in the detail pane), every latch's miss ratios, and the stored programs executed
// most often that are not kept in the shared pool.
class ucOthers : public MonitorQueryView {
    Q_OBJECT
public:
    explicit ucOthers(frmRunSQL& run, QWidget* parent = nullptr);

    void InitControl();
    // Fills the list for the selected tab (the tab click and the refresh button).
    void TabClick();
    // A click on a row of the list.
    void RowClick();

    ucHMBar* ucHMBar1;
    ucSQLDetail* ucSQLDetail1;

protected:
    void Layout() override;

private:
    void LoadBarList(const QString& sql, const QVector<int>& widths, const QVector<int>& alignments);
    void LoadThresholdList(const QString& sql, int orderMarkColumn, int rowLimit, int classifiedField, double yellowFrom,
                           double redFrom);
};
