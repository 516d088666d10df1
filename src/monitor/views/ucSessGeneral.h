#pragma once

#include "monitor/sessions/SessSamples.h"

#include <QMap>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

class FlexGrid;
class QLabel;
class QTabBar;
class frmRunSQL;
class ucHRTBar;
class ucRT;
class vChart;

// One session of the monitored instance below the session list: its identity, status and
// current wait, the statistics sess_stat.xml names with their change since the last load of
// the same session, its time by wait class as two pies and by event as bars, and the
// statement it runs with the link to the SQL Tuning Advisor.
class ucSessGeneral : public QWidget {
    Q_OBJECT
public:
    explicit ucSessGeneral(frmRunSQL& run, QWidget* parent = nullptr);

    // Once connected: the name tables, the statistic rows, the class tabs and empty pies.
    void InitControl();
    // Loads one session; an empty sid reloads the session shown last.
    void Refresh(const QString& sid = QString());
    void SetPicture(const QPixmap& picture, int idx);
    // The "SQL Advisor" link.
    void AdvisorClick();
    // The bars again from the samples held (a click on either tab strip).
    void DrawEventBars();

    QString StatementAddress() const { return m_address; }
    qint32 ShownLast() const { return m_shownLast; }
    const SessSamples& Samples() const { return m_samples; }
    // The session's time by wait class (hundredths of a second, by class index): the CPU
    // statistic in the class "Using CPU", each event's time in its class.
    QVector<double> ClassTimes(SessSamples::Mode mode) const;
    // Statistic number of a name; -1 when the tables have none.
    int StatNumber(const QString& name) const;

    FlexGrid* msfD;
    QLabel* picStatus;
    QWidget* picRefresh;
    QLabel* lbRefresh;
    FlexGrid* msfS;
    QWidget* picT1;
    QLabel* Label1;
    QLabel* lbadv;
    QLabel* imgAdv;
    ucRT* rtbSyntaxPF1;
    QWidget* picT2;
    QLabel* Label2;
    vChart* vChartEventPie;
    QTabBar* tabTopEvent;
    ucHRTBar* ucHRTBarEvent;
    QTabBar* tabTotal;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadNameTables();
    void LoadStatList();
    bool LoadGeneral(const QString& sid);
    void LoadSess(const QString& sid);
    void ShowStatValues();
    void DrawClassPie();
    void LoadCurrentSQL(const QString& sid);
    void ClearGeneral();
    double StatValue(int number, SessSamples::Mode mode) const;
    double EventTime(int number, SessSamples::Mode mode) const;
    bool FirstLoad() const;
    void Layout();

    frmRunSQL& m_run;
    QPixmap m_img[3];
    QVector<int> m_statNumbers;
    QStringList m_statNames;
    // Each name under its own event#, as the server numbers them.
    QMap<int, QString> m_eventNames;
    SessSamples m_samples;
    QString m_loading;
    qint32 m_shownLast = 0;
    QString m_address;
};
