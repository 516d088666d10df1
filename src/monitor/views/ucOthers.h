#pragma once

#include <QWidget>

class KeyedToolbar;
class QTabBar;
class frmRunSQL;
class ucHMBar;
class ucSQLDetail;

// The monitor's Others view: the sessions holding sort space with their statements (a click
// shows one in the detail pane), every latch's miss ratios, and the stored programs executed
// most often that are not kept in the shared pool.
class ucOthers : public QWidget {
    Q_OBJECT
public:
    explicit ucOthers(frmRunSQL& run, QWidget* parent = nullptr);

    void InitControl();
    void EnableObjects(bool enable);
    // Fills the list for the selected tab (the tab click and the refresh button).
    void TabClick();
    // A click on a row of the list.
    void RowClick();
    QString SelectedKey() const;
    void SelectTab(const QString& key);

    KeyedToolbar* Toolbar1;
    KeyedToolbar* Toolbar2;
    QTabBar* TabStrip1;
    ucHMBar* ucHMBar1;
    ucSQLDetail* ucSQLDetail1;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void LoadBarList(const QString& sql, const QVector<int>& widths, const QVector<int>& alignments);
    void LoadThresholdList(const QString& sql, int orderMarkColumn, int rowLimit, int classifiedField, double yellowFrom,
                           double redFrom);
    void Layout();

    frmRunSQL& m_run;
};
