#include "common/ProgramState.h"
#include "companion/CompanionCommandLine.h"
#include "controls/shared/ucEditGrid.h"
#include "import/frmImport.h"
#include "import/frmValue.h"
#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"

#include <QApplication>

int main(int argc, char** argv)
{
    gAppRunning = true;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brellox"));
    Dialogs::SetProductName(QStringLiteral("Brellox"));
    ProgramFolder::Seed();
    // The grid's "..." button opens this program's own value window.
    ucEditGrid::SetValueViewer(brellox::frmValue::View);
    // User, server and an import type that is not read; the password is the first line of input.
    const CompanionCommandLine commandLine = CompanionCommandLine::Read(QApplication::arguments().mid(1));

    frmImport window;
    if (!window.Load(commandLine))
        return 0;
    const int rc = QApplication::exec();
    ProgramFolder::ClearTemp();
    return rc;
}
