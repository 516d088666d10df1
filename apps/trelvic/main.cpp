#include "SharedServices.h"

#include "common/DebugLog.h"
#include "common/ProgramState.h"
#include "common/Versions.h"
#include "common/frmSplash.h"
#include "common/modProperties.h"
#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"
#include "scripts/ScriptStore.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

#include <exception>

int main(int argc, char** argv)
{
    gAppRunning = true;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trelvic"));
    Dialogs::SetProductName(QStringLiteral("Trelvic"));
    ProgramFolder::Seed();
    InstallSharedServices();

    QMainWindow frame;
    frmSplash splash;
    try {
        QStringList args = QApplication::arguments().mid(1);
        gCommandLine = args.join(QLatin1Char(' '));
        CheckDebugMode();
        gTreeIndexFolder = QStringLiteral("\\TreeIndex\\");
        ConvertScriptIndex();
        if (gDebugMode)
            WriteDebugHeader(GetOO4OVersion());
        // A stored value that is no whole number falls back to the default.
        bool ok = false;
        int multithread = GetOrSaveProp(QStringLiteral("MultithreadEnabled"), QStringLiteral("1")).toInt(&ok);
        gMultithreadEnabled = ok ? multithread : 1;

        WriteDebugLog(QStringLiteral("Load Splash"));
        splash.show();
        QApplication::processEvents();

        WriteDebugLog(QStringLiteral("Load Mainform"));
        frame.setWindowTitle(QStringLiteral("Trelvic"));
        frame.setCentralWidget(new QMdiArea(&frame));
        frame.resize(1100, 750);
        frame.show();
        WriteDebugLog(QStringLiteral("Start MDI"));
        splash.close();
    } catch (const std::exception& e) {
        WriteDebugLog(QStringLiteral("Error: Main(): ") + QString::fromUtf8(e.what()));
    }
    int rc = app.exec();
    ProgramFolder::ClearTemp();
    return rc;
}
