#include "monitor/dashboard/DashboardView.h"

#include "monitor/dashboard/ucMain.h"
#include "monitor/kpi/KpiGlobals.h"
#include "monitor/kpi/UserMeterFile.h"
#include "monitor/shell/frmPerfMain.h"

ucMain* RegisterDashboard(frmPerfMain& window)
{
    auto* view = new ucMain(&window);
    frmPerfMain::View v;
    v.widget = view;
    v.init = [view] {
        LoadKPIFunctionList();
        OpenUserMeterFile();
        view->InitCotrols();
    };
    v.enable = [view](bool on) { view->EnableObjects(on); };
    v.refresh = [view] { view->Refresh(); };
    window.RegisterView(QStringLiteral("main"), v);
    return view;
}
