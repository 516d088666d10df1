#pragma once

#include "ora/OraPtr.h"

#include <QWidget>
#include <QtGlobal>

#include <memory>

class KeyedToolbar;
class QLabel;
class WaitCursor;
class WorkerThread;
class rtCM;

// The SQL Tuning Advisor window: the advisor's report for one cached statement, to save and
// copy. One instance serves every caller; the run goes on the window's own worker.
class frmSQLAdv : public QWidget {
    Q_OBJECT
public:
    explicit frmSQLAdv(QWidget* parent = nullptr);
    ~frmSQLAdv() override;
    static frmSQLAdv* Get();

    OraDatabasePtr oraDatabase;

    // A statement asked for while a run is on is advised when that run ends, on the database
    // it was asked on (the status says so); a later one takes its place.
    bool GetAdv(const QString& pAdd, const QString& pSQL_ID);
    // Closing the window: a run still going is broken off and the window lets the database
    // go; its binds stay, and the report shown stays.
    void Unload();
    bool IsRunning() const;
    void WaitForRun();
    void SaveFile();
    void SaveFileAs(const QString& proposed);
    void CopyReport();
    void ToolbarClick(const QString& key);

    rtCM* txtAdv() const { return m_editor; }
    KeyedToolbar* Toolbar() const { return m_toolbar; }
    QLabel* StatusText() const { return m_status; }
    QString FileName() const { return m_fileName; }
    QString SqlId() const { return m_sqlId; }
    bool SaveEnabled() const;
    // The worker the runs go on.
    WorkerThread* Worker() const { return m_worker.get(); }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool WriteTo(const QString& file);
    bool Run(const OraDatabasePtr& db, const QString& pAdd, const QString& pSQL_ID);
    void BreakOffRun();

    KeyedToolbar* m_toolbar = nullptr;
    rtCM* m_editor = nullptr;
    QLabel* m_status = nullptr;
    std::unique_ptr<WorkerThread> m_worker;
    QString m_fileName;
    QString m_sqlId;
    bool m_running = false;
    QString m_runningFor;
    // The statement asked for while a run is on: advised when that run ends (the latest only).
    QString m_nextAddress, m_nextSqlId;
    OraDatabasePtr m_nextDatabase;
    bool m_hasNext = false;
    // The run going on: its database, its request and the hourglass shown meanwhile.
    OraDatabasePtr m_runDatabase;
    quint64 m_runToken = 0;
    std::unique_ptr<WaitCursor> m_wait;
};
