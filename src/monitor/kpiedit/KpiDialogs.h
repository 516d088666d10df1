#pragma once

#include <memory>

class frmFunPara;
class frmFunction;
class frmMeterProp;
class frmNewFunc;
class frmPerfMain;
class ucMain;

// The monitor's KPI dialogs, one each for the program's life: the function editor (the main
// window's "kpi" button), its two small dialogs, and the meter properties dialog (the
// dashboard's "Properties"). They are greyed out with the main window while a statement runs.
struct KpiDialogs {
    frmNewFunc* newFunc = nullptr;
    frmFunPara* funPara = nullptr;
    frmFunction* function = nullptr;
    frmMeterProp* meterProp = nullptr;
};
// Makes the dialogs on first use, or when the greying first reaches them (after the start-up
// has read the function list, which the editor lists as it holds then).
class KpiDialogSet {
public:
    KpiDialogSet(frmPerfMain& window, ucMain* dashboard) : m_window(window), m_dashboard(dashboard) {}
    KpiDialogs& Get();
    bool Made() const { return m_made.function != nullptr; }

private:
    frmPerfMain& m_window;
    ucMain* m_dashboard;
    KpiDialogs m_made;
};
// dashboard may be null (no dashboard installed): the meter dialog then has no gauges to reset.
std::shared_ptr<KpiDialogSet> RegisterKpiDialogs(frmPerfMain& window, ucMain* dashboard);
