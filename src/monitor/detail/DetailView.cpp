#include "monitor/detail/DetailView.h"

#include "monitor/detail/ucDetailStat.h"
#include "monitor/shell/frmPerfMain.h"

ucDetailStat* RegisterDetailView(frmPerfMain& window)
{
    auto* view = new ucDetailStat(&window);
    frmPerfMain::View v;
    v.widget = view;
    v.init = [view] { view->InitControl(); };
    v.enable = [view](bool on) { view->EnableObjects(on); };
    window.RegisterView(QStringLiteral("detail"), v);
    return view;
}
