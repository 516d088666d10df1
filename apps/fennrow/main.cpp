#include "common/ProgramState.h"
#include "companion/CompanionCommandLine.h"
#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"
#include "valuesearch/frmFennquest.h"

#include <QApplication>

int main(int argc, char** argv)
{
    gAppRunning = true;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fennrow"));
    Dialogs::SetProductName(QStringLiteral("Fennrow"));
    ProgramFolder::Seed();
    // User and server on the command line (a third token is not read); the password is
    // the first line of input.
    const CompanionCommandLine commandLine = CompanionCommandLine::Read(QApplication::arguments().mid(1));

    frmFennquest window;
    if (!window.Load(commandLine))
        return 0;
    const int rc = QApplication::exec();
    ProgramFolder::ClearTemp();
    return rc;
}
