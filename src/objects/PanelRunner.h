#pragma once

#include "objects/PanelFetch.h"
#include "ora/OraPtr.h"

#include <functional>
#include <memory>

class DetailPanel;
class OraDynaset;
class QWidget;
class ucMyGrid;
class WorkerThread;

// A detail panel's statements on its host's session worker (or a worker of its own when the
// host has none), each between Executing(True) and Executing(False) of the panel; one asked
// for while another statement of the session runs waits its turn.
class PanelRunner {
public:
    explicit PanelRunner(DetailPanel& panel);
    ~PanelRunner();

    WorkerThread& Worker();
    PanelFetch Fetch(const PanelQuery& q, const std::function<void(OraDynaset&)>& row = nullptr);
    // With a schema, the statement runs with it as the session's current schema.
    PanelFetch Execute(const QString& statement, const QString& schema = QString());
    // A dynaset left open for a grid that reads its further rows itself; nullptr with the
    // server's text in error when it failed.
    OraDynasetPtr Open(const QString& sql, QString& error);

    // The fields as headers and the rows below them, columns fitted.
    static void FillGrid(ucMyGrid* grid, const PanelFetch& f);
    // The first row as NAME/VALUE rows, one per field in the result's order.
    static void FillRecordGrid(ucMyGrid* grid, const PanelFetch& f);

    // What the user's input is held from while a statement of the panel runs.
    QWidget* HoldScope() const;

private:
    DetailPanel& m_panel;
    std::unique_ptr<WorkerThread> m_ownWorker;
};
