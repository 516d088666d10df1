#pragma once

#include "dba/sessions/ServiceTimeBreakdown.h"
#include "dba/sessions/SessionSampler.h"
#include "ora/OraPtr.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>

class FlexGrid;
class QCheckBox;
class QLabel;
class QRadioButton;
class QStackedLayout;
class QTabBar;
class WorkerThread;
class rtCM;
class ucChartFx;
class ucMyGrid3;
class ucSessionHistory;

// The session panel of the detail frame: each load takes one sample of the session into
// its three histories (on the worker; the histories change on this thread when it ends) and
// shows either the general view (facts, chosen statistics with Last and Total, the current
// statement, the service-time pies and the top events of a wait class) or the statements
// the samples caught.
class ucSessDetails : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int ColorIndex MEMBER ColorIndex)
public:
    explicit ucSessDetails(QWidget* parent = nullptr);
    ~ucSessDetails() override;

    OraDatabasePtr oraDatabase;
    OraSessionPtr oraSession;
    QString username, password, servername;
    int ColorIndex = -1;
    bool isShowCurrentSQL = true;

    void SetWorker(WorkerThread* worker);
    // Once: the wait-class tabs; the privilege check and the server's version are read on the
    // worker, and a sample asked for meanwhile waits behind them there.
    void InitControl(const QString& pUser);
    void ResetConnection(const OraDatabasePtr& db, const QString& pUser);
    // One sample of the session (a negative SID: the last one); more runs on the worker
    // after it, in the same job, with the server's version, and done on this thread
    // afterwards (also after a failure, and when the right to the views turns out missing).
    // A sample asked for while another runs waits its turn; one of owner's of a kind other
    // than 0 replaces its waiting one, whose done is then dropped. False, with nothing
    // started, without a session or without the right to the views.
    bool Load(qint32 sid, qint32 serial, std::function<void()> done, std::function<void(const QString& version)> more = {},
              QObject* owner = nullptr, int kind = 0);
    // Shows what the panel waits for in place of the time of the last sample.
    void ShowWaiting(const QString& text);
    // Drops the panel's own samples still waiting and breaks off its running one.
    void CancelLoads();
    // 0 the general view, 1 the history chart, 2 the captured statements; -1 nothing.
    void ShowView(int mode);
    // "Total" selects the running totals, anything else the growth since the last sample.
    void SetTimeOpt(const QString& pOpt);
    bool IsBusy() const;
    // Whether the user may read the session views, as far as known (true while being read).
    bool CanView() const { return m_canView; }
    // The server's version and the user's right are on their way.
    bool IsInitPending() const { return m_init != nullptr; }
    // The status picture idx (0 active, 1 inactive, 2 locked) becomes picture; another idx
    // fails with std::out_of_range.
    void SetPicture(const QPixmap& picture, int idx);
    // A colour theme: pColor behind the header strips, the time, the Refresh link, the
    // options and the grids' fixed cells, pTextBack behind the statement; the captured
    // statements as a tree grid of ColorIndex. The colour walk calls it.
    Q_INVOKABLE void SetColor(qint64 pColor, qint64 pTextBack);
    QList<QWidget*> GetControls() const;

    const SessionSampler& Sampler() const { return m_sampler; }
    FlexGrid* msfD() const { return m_facts; }
    FlexGrid* msfS() const { return m_stats; }
    rtCM* rtbSyntaxPF1() const { return m_sql; }
    ucChartFx* ucChartFx1() const { return m_chart; }
    ucMyGrid3* ucMyGridTopEvent() const { return m_top; }
    ucMyGrid3* ucGrid() const { return m_captured; }
    ucSessionHistory* ucSessionHistory1() const { return m_history; }
    QTabBar* tabTopEvent() const { return m_classTabs; }
    QRadioButton* optTotal() const { return m_optTotal; }
    QRadioButton* optLast() const { return m_optLast; }
    QLabel* lbadv() const { return m_adv; }
    QLabel* lbLast() const { return m_time; }
    QString StatusPicture() const { return m_statusKey; }
    QLabel* picStatus() const { return m_status; }
    int DisplayMode() const { return m_mode; }
    // A pie slice: series 0 selects Total, any other Last; the tab of the slice's class.
    void SelectPieSlice(const QString& legend, int seriesIdx);
    // The SQL Advisor for the current statement.
    void OpenAdvisor();
    // The SQL details window for a captured statement's row.
    void OpenCapturedStatement(int row);
    // The shared SQL details window, on this panel's connection, for one statement.
    void OpenStatementWindow(const QString& address);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Init;

    void Build();
    void ApplyInit(const Init& init);
    void Message(const QString& text);
    void LoadStatisticList();
    void ShowGeneral();
    void ShowStatistics();
    void FillTopEvents();
    void DrawServiceTimePie();
    void ShowCapturedSql();
    void CopyGrid(FlexGrid* grid);
    // The one-item "Copy" menu at a point of the screen: whether it was chosen.
    bool AskCopy(const QPoint& at);

    SessionSampler m_sampler;
    std::unique_ptr<WorkerThread> m_ownWorker;
    WorkerThread* m_worker = nullptr;
    bool m_busy = false;
    bool m_canView = true;
    bool m_initialised = false;
    bool m_statListRead = false;
    QStringList m_statNames; // of sess_stat.xml, read once per window
    QString m_version;
    std::shared_ptr<Init> m_init; // the version and right on their way, for this connection
    QString m_initUser;
    bool m_initAsked = false;
    int m_mode = -1;
    qint32 m_lastSid = 0;
    double m_topTotal = 0;
    QString m_statusKey;
    QPixmap m_img[3];
    int m_statusIndex = -1;

    QStackedLayout* m_views = nullptr;
    QWidget* m_main = nullptr;
    FlexGrid* m_facts = nullptr;
    FlexGrid* m_stats = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_sqlHead = nullptr; // the current statement's header strip
    QWidget* m_pieHead = nullptr; // the breakdown's header strip
    QLabel* m_refresh = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_adv = nullptr;
    QCheckBox* m_autoFormat = nullptr;
    rtCM* m_sql = nullptr;
    QRadioButton* m_optTotal = nullptr;
    QRadioButton* m_optLast = nullptr;
    ucChartFx* m_chart = nullptr;
    QTabBar* m_classTabs = nullptr;
    ucMyGrid3* m_top = nullptr;
    ucMyGrid3* m_captured = nullptr;
    ucSessionHistory* m_history = nullptr;
};
