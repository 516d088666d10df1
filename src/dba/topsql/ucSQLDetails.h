#pragma once

#include "dba/topsql/SqlDetailsDispatch.h"
#include "ora/OraPtr.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QTabBar;
class WorkerThread;
class rtCM;
class ucMyGrid3;
class ucPlan;
class ucPlanStat;
class ucSQLAdv;
struct SqlAreaFetch;

// The SQL details panel: one statement of the shared SQL area, named by its address, on six
// tabs: its figures and text, its plan, the optimizer statistics of what the plan reads, the
// plan with run-time figures (accumulated and of the last execution) and the SQL Tuning
// Advisor's report. Its queries run on the host's worker, one at a time; a request while one
// runs is dropped and says so.
class ucSQLDetails : public QWidget, private SqlDetailsDispatch::Target {
    Q_OBJECT
public:
    explicit ucSQLDetails(QWidget* parent = nullptr);
    ~ucSQLDetails() override;

    OraDatabasePtr oraDatabase;
    OraSessionPtr oraSession;
    QString username, password, servername;
    int ColorIndex = -1;
    bool isSelectAnyTable = false;

    // The host's worker; without one the panel uses its own.
    void SetWorker(WorkerThread* worker);
    void InitControl();
    // Drops the panel's loads still waiting and forgets the running one's result.
    void CancelLoads();
    // The same, and what runs on the panel's own worker is broken off (a host's worker is the
    // host's to break).
    void BreakOffLoads();
    // Lets go of the connection and of every panel's copy of it (the window closes and waits
    // for its next caller).
    void ReleaseConnection();
    void Refresh(const QString& pAddress = QString());
    // The user chose a tab, by key ("General", "Plan", "Statistics", "PlanStat", "PlanStatLast", "Advisor").
    void ChooseTab(const QString& key);
    QList<QWidget*> GetControls() const;

    // Whether a load runs or a wait holds the worker, and the wait for a load (events keep
    // running meanwhile).
    bool IsBusy() const;
    void WaitForLoad();

    int ServerMajorVersion() const { return m_version; }
    QString CurrentSQLAddress() const { return m_dispatch.CurrentAddress(); }
    QTabBar* TabStrip1() const { return m_tabs; }
    ucMyGrid3* ucGeneral() const { return m_general; }
    rtCM* rtCM1() const { return m_text; }
    QCheckBox* chkFormat() const { return m_format; }
    QCheckBox* chkLineNumber() const { return m_lineNumber; }
    ucPlan* ucPlan1() const { return m_plan; }
    ucPlanStat* ucPlanStat1() const { return m_planStat; }
    ucSQLAdv* ucSQLAdv1() const { return m_adv; }
    QLabel* StatusText() const { return m_status; }
    QWidget* VisiblePage() const;
    // A figure of the General page by its key: column 2 (total) or 3 (per execution).
    QString Figure(const QString& key, bool perExec = false) const;
    double ExecutionTimeTotal() const { return m_timeTotal; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // SqlDetailsDispatch::Target
    void LoadGeneral(const QString& address) override;
    void LoadPlan(const QString& address) override;
    void LoadObjectStatistics(const QString& address) override;
    void LoadPlanStatistics(const QString& address, bool last) override;
    bool RunAdvisor(const QString& address) override;
    void AdvisorShowsOther(const QString& address) override;
    void AdvisorShowsOwn(const QString& address) override;

    void SetupGeneral();
    void ClearFigures();
    void SetFigure(const QString& key, const QString& value, const QString& kind);
    void ShowPage(QWidget* page);
    void HandOverToPlan();
    // The same page of the same statement is on its way already: asking again needs nothing.
    bool OnItsWay(const QString& identity) const;
    void Describe(const QString& owner, const QString& name);
    void Layout();
    WorkerThread& Worker();
    // Runs work on the worker under the wait pointer and then show on this thread; a busy
    // worker drops it with a word in the status text.
    void RunOnWorker(const QString& identity, const QString& what, std::function<void()> work, std::function<void()> show);

    SqlDetailsDispatch m_dispatch;
    QTabBar* m_tabs = nullptr;
    QWidget* m_picGeneral = nullptr;
    ucMyGrid3* m_general = nullptr;
    rtCM* m_text = nullptr;
    QCheckBox* m_format = nullptr;
    QCheckBox* m_lineNumber = nullptr;
    ucPlan* m_plan = nullptr;
    ucPlanStat* m_planStat = nullptr;
    ucSQLAdv* m_adv = nullptr;
    QLabel* m_status = nullptr;
    WorkerThread* m_worker = nullptr;
    std::unique_ptr<WorkerThread> m_ownWorker;
    bool m_loading = false;
    QString m_loadingWhat;
    int m_version = 0;
    double m_timeTotal = 0;
    int m_boldFont = -1, m_boldUnderlineFont = -1;
};
