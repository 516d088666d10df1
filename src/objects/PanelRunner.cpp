#include "objects/PanelRunner.h"

#include "controls/grid/ucMyGrid.h"
#include "objects/DetailPanel.h"
#include "objects/ObjectBrowserHost.h"
#include "ora/OraCall.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraError.h"
#include "platform/InputHold.h"
#include "platform/WorkerThread.h"

PanelRunner::PanelRunner(DetailPanel& panel) : m_panel(panel) {}

PanelRunner::~PanelRunner() = default;

WorkerThread& PanelRunner::Worker()
{
    if (m_panel.sessionWorker)
        return *m_panel.sessionWorker;
    if (!m_ownWorker)
        m_ownWorker = std::make_unique<WorkerThread>();
    return *m_ownWorker;
}

QWidget* PanelRunner::HoldScope() const
{
    // The object window or Describe frame around the panel: its lists and tabs load the panel
    // again. A panel of another host holds its own controls only.
    QWidget* scope = &m_panel;
    for (QWidget* w = m_panel.parentWidget(); w; w = w->parentWidget()) {
        if (dynamic_cast<ObjectBrowserHost*>(w) || w->inherits("ucObjFm") || w->inherits("ucDesObj"))
            scope = w;
        if (w->isWindow())
            break;
    }
    return scope;
}

PanelFetch PanelRunner::Fetch(const PanelQuery& q, const std::function<void(OraDynaset&)>& row)
{
    emit m_panel.Executing(true);
    PanelFetch f;
    {
        // The wait runs the event loop; the user's input to the panel waits with it, so
        // nothing re-enters the panel's code before the rows are back.
        InputHold hold(HoldScope());
        f = PanelFetch::Run(Worker(), m_panel.oraDatabase, q, row);
    }
    emit m_panel.Executing(false);
    if (!f.ran && f.error.isEmpty())
        f.error = WorkerThread::BusyText();
    return f;
}

PanelFetch PanelRunner::Execute(const QString& statement, const QString& schema)
{
    emit m_panel.Executing(true);
    PanelFetch f;
    {
        InputHold hold(HoldScope());
        f = schema.isEmpty() ? PanelFetch::Execute(Worker(), m_panel.oraDatabase, statement)
                             : PanelFetch::ExecuteInSchema(Worker(), m_panel.oraDatabase, statement, schema);
    }
    emit m_panel.Executing(false);
    if (!f.ran && f.error.isEmpty())
        f.error = WorkerThread::BusyText();
    return f;
}

OraDynasetPtr PanelRunner::Open(const QString& sql, QString& error)
{
    const OraDatabasePtr db = m_panel.oraDatabase;
    WorkerThread& worker = Worker();
    if (!db) {
        error = QStringLiteral("Object variable or With block variable not set");
        return nullptr;
    }
    OraDynasetPtr dyn;
    emit m_panel.Executing(true);
    // the worker's statement keeps its outcome to itself: other jobs share the database
    OraCall call = db->CallFor(sql);
    bool ran = false;
    {
        InputHold hold(HoldScope());
        ran = worker.Run([&] {
            try {
                dyn = db->CreateDynaset(call, 0);
            } catch (const OraError& e) {
                error = e.Description();
            } catch (const std::exception& e) {
                error = QString::fromLocal8Bit(e.what());
            }
        });
    }
    emit m_panel.Executing(false);
    if (!ran) {
        error = WorkerThread::BusyText();
        return dyn;
    }
    db->KeepOutcomeOf(call);
    if (!dyn && !call.ServerErrText().isEmpty())
        error = call.ServerErrText();
    return dyn;
}

void PanelRunner::FillGrid(ucMyGrid* grid, const PanelFetch& f)
{
    grid->SetRedraw(false);
    grid->Clear(true);
    if (f.ok) {
        grid->SetCols(int(f.fields.size()));
        for (int c = 0; c < f.fields.size(); ++c)
            grid->SetTextMatrix(0, c + 1, f.fields[c]);
        grid->SetRows(int(f.rows.size()));
        for (int r = 0; r < f.rows.size(); ++r)
            for (int c = 0; c < f.rows[r].size(); ++c)
                grid->SetTextMatrix(r + 1, c + 1, f.rows[r][c]);
        grid->AutosizeCols(60, -1, -1, qMax(60, grid->width() / 2));
    }
    grid->SetRedraw(true);
}

void PanelRunner::FillRecordGrid(ucMyGrid* grid, const PanelFetch& f)
{
    grid->SetRedraw(false);
    grid->Clear(true);
    grid->SetCols(2);
    grid->SetTextMatrix(0, 1, QStringLiteral("NAME"));
    grid->SetTextMatrix(0, 2, QStringLiteral("VALUE"));
    if (f.ok && !f.rows.isEmpty()) {
        grid->SetRows(int(f.fields.size()));
        for (int c = 0; c < f.fields.size(); ++c) {
            grid->SetTextMatrix(c + 1, 1, f.fields[c]);
            grid->SetTextMatrix(c + 1, 2, f.rows[0].value(c));
        }
        grid->AutosizeCols(60, 1, 1, qMax(60, grid->width() / 2));
    }
    grid->SetRedraw(true);
}
