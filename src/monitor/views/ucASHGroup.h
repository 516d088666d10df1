#pragma once

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QTabBar;
class frmRunSQL;
class ucHMBar;
class ucSQLDetail;

// The session history's detail pane: for the row clicked in the top list, the sampled time
// by wait class and by event, the samples themselves (newest first, at most 1,000), and for
// a statement row its details. A tab's queries run each time it is shown.
class ucASHGroup : public QWidget {
    Q_OBJECT
public:
    explicit ucASHGroup(frmRunSQL& run, QWidget* parent = nullptr);

    static constexpr int kMaxSamples = 1000;

    // The clicked row's predicates (binds already set by the caller), its sql id and the top
    // list's tab.
    void Refresh(const QString& sWhere, const QString& sSQLID, const QString& sTabKey);
    // The three lists back to their header rows.
    void Clear();
    void EnableObjects(bool enable);
    void InitObject();
    // Loads the selected tab, as its click does.
    void TabClick();
    // Selects the tab of the key and loads it.
    void SelectTab(const QString& key);
    QString SelectedKey() const;
    QString CurrentFilter() const { return m_where; }
    QString CurrentSqlId() const { return m_sqlId; }

    QTabBar* TabStrip1;
    QFrame* fmSummary;
    QWidget* pic1;
    QWidget* pic2;
    QLabel* lb1;
    QLabel* lb2;
    ucHMBar* ucHMBar1;
    ucHMBar* ucHMBar2;
    QFrame* fmDetail;
    ucHMBar* ucHMBar3;
    ucSQLDetail* ucSQLDetail1;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void LoadSummary();
    void LoadSamples();
    void Layout();

    frmRunSQL& m_run;
    QString m_where, m_sqlId;
};
