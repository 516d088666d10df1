#pragma once

#include <QWidget>

class KeyedToolbar;
class QFrame;
class QLabel;
class frmRunSQL;
class ucHMBar;
class ucSessGeneral;

// The monitor's "Current Session" view: the user sessions of the instance in SID order, or
// with each session's In-Oracle time (its non-idle waits and CPU) as a bar, each marked
// active, inactive or locked with the three counted in a legend; a click shows the session
// in the detail pane below. It loads only when the user asks.
class ucSessPerf : public QWidget {
    Q_OBJECT
public:
    explicit ucSessPerf(frmRunSQL& run, QWidget* parent = nullptr);

    void InitControl();
    void EnableObjects(bool enable);
    // The toolbar's buttons: "RefreshSID", "Refresh" and "refreshlower".
    void ButtonClick(const QString& key);
    // A click on a cell of the list.
    void ListClick(int row, int col);
    int SelectedRow() const { return m_selRow; }

    KeyedToolbar* tbUpper;
    KeyedToolbar* Toolbar2;
    QWidget* fmStatus;
    QLabel* imgStatus[3];
    QLabel* lbStatus[3];
    ucHMBar* ucHMBar1;
    QFrame* fmLower;
    ucSessGeneral* ucSessGeneral1;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void FillList(const QString& sql, bool timed);
    void Layout();

    frmRunSQL& m_run;
    qint32 m_selRow = 0;
};
