#include "sql/engine/WorksheetEngine.h"

#include "platform/WorkerThread.h"
#include "sql/engine/VariableList.h"
#include "sql/engine/WorksheetHost.h"

#include <QTimer>

WorksheetEngine::WorksheetEngine(WorksheetHost& host, VariableList* variables)
    : m_host(host),
      m_worker(std::make_unique<WorkerThread>()),
      m_lock(host),
      m_variables(host, variables ? *variables : VariableList::Shared()),
      m_call(*m_worker, m_state),
      m_executor(host, m_state, m_history, m_variables, m_call),
      m_run(host, m_state, m_lock, m_block, m_executor, variables ? *variables : VariableList::Shared()),
      m_script(host, m_state, m_executor, variables ? *variables : VariableList::Shared(), m_lock)
{
}

WorksheetEngine::~WorksheetEngine()
{
    m_call.Cancel();
}

void WorksheetEngine::Stop()
{
    m_run.Stop();
    m_call.Cancel();
}

void WorksheetEngine::LockObjects(bool pFlag) { m_lock.LockObjects(pFlag); }

QString WorksheetEngine::GetRecordSet(const QString& sql, int kind)
{
    return m_call.GetRecordSet(m_host.Database(), sql, kind);
}

void WorksheetEngine::ClearHistory() { m_history.Clear(m_host.HistoryGrid()); }
