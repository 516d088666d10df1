#include "SharedServices.h"
#include "WindowRegistrations.h"

#include "common/ProgramState.h"
#include "common/RegConnectionMove.h"
#include "common/frmSplash.h"
#include "mainwindow/MDIForm1.h"
#include "mainwindow/ProgramStart.h"
#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"
#include "common/ScriptStore.h"

#include <QApplication>

int main(int argc, char** argv)
{
    gAppRunning = true;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trelvic"));
    Dialogs::SetProductName(QStringLiteral("Trelvic"));
    ProgramFolder::Seed();
    InstallSharedServices();
    gCommandLine = QApplication::arguments().mid(1).join(QLatin1Char(' '));

    MDIForm1 frame;
    RegisterWindowKinds();
    frmSplash splash;
    const int rc = ProgramStart::Exec(
        frame, &splash, [] {
            ConvertScriptIndex();
            RegConnectionMove::MigrateRegConnections();
        }, [&frame] { CreateLogonWindow(&frame); },
        [] { return QApplication::exec(); });
    ProgramFolder::ClearTemp();
    return rc;
}
