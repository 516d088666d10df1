#pragma once

#include "../shell/MonitorFixture.h"

#include "controls/flexgrid/FlexGrid.h"
#include "monitor/bars/ucHMBar.h"
#include "monitor/shell/MonitorRoutines.h"
#include "monitor/bars/ucHRBar.h"
#include "monitor/views/QueryViews.h"
#include "monitor/views/ucFileIO.h"
#include "monitor/views/ucOthers.h"
#include "monitor/views/ucTopSQL.h"

// The monitor's main window with its query views on the scripted driver, as SCOTT.
class ScriptedQueryViews : public ScriptedMonitor {
protected:
    QueryViews views;

    bool StartViews()
    {
        w = std::make_unique<frmPerfMain>();
        w->SetClock([this] { return now; });
        views = RegisterQueryViews(*w);
        const bool loaded = w->Load(CommandLine({"scott", "SCRIPT"}, "tiger\n"));
        w->resize(1400, 900);
        driver->ClearCalls();
        return loaded;
    }
    // The calls of one statement text.
    QVector<ScriptedDriver::Call> CallsOf(const QString& sql) const
    {
        QVector<ScriptedDriver::Call> out;
        for (const ScriptedDriver::Call& c : driver->Calls())
            if (c.sql == sql)
                out << c;
        return out;
    }
    static QStringList Column(FlexGrid* g, int col)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, col);
        return out;
    }
    static QList<qint64> States(FlexGrid* g)
    {
        QList<qint64> out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->RowData(r);
        return out;
    }
};
