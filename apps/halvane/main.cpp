#include "common/ProgramState.h"
#include "companion/CompanionCommandLine.h"
#include "monitor/dashboard/DashboardView.h"
#include "monitor/detail/DetailView.h"
#include "monitor/kpiedit/KpiDialogs.h"
#include "monitor/shell/frmPerfMain.h"
#include "monitor/views/QueryViews.h"
#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"

#include <QApplication>

int main(int argc, char** argv)
{
    gAppRunning = true;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Halvane"));
    Dialogs::SetProductName(QStringLiteral("Halvane"));
    ProgramFolder::Seed();
    // The password, when the command line brings a connection, is the first line of input.
    const CompanionCommandLine commandLine = CompanionCommandLine::Read(QApplication::arguments().mid(1));

    frmPerfMain window;
    ucMain* dashboard = RegisterDashboard(window);
    RegisterDetailView(window);
    RegisterQueryViews(window);
    RegisterKpiDialogs(window, dashboard);
    if (!window.Load(commandLine))
        return 0;
    const int rc = QApplication::exec();
    ProgramFolder::ClearTemp();
    return rc;
}
