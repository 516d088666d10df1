#include "mainwindow/ProgramStart.h"

#include "common/DebugLog.h"
#include "common/ProgramState.h"
#include "common/Versions.h"
#include "common/frmSplash.h"
#include "common/modProperties.h"
#include "mainwindow/MDIForm1.h"

#include <QApplication>
#include <QScreen>

#include <exception>

bool ProgramStart::Run(MDIForm1& form, frmSplash* splash, const std::function<void()>& conversions)
{
    try {
        CheckDebugMode();
        gTreeIndexFolder = QStringLiteral("\\TreeIndex\\");
        if (conversions)
            conversions();
        if (gDebugMode)
            WriteDebugHeader(GetOO4OVersion());
        // A stored value that is no whole number falls back to the default.
        bool ok = false;
        const int multithread = GetOrSaveProp(QStringLiteral("MultithreadEnabled"), QStringLiteral("1")).toInt(&ok);
        gMultithreadEnabled = ok ? multithread : 1;

        WriteDebugLog(QStringLiteral("Load Splash"));
        if (splash) {
            splash->show();
            QApplication::processEvents();
        }
        WriteDebugLog(QStringLiteral("Load Mainform"));
        form.Load(splash);
        // Where no window manager maximises, the frame still fills the screen.
        if (QScreen* screen = form.screen())
            form.setGeometry(screen->availableGeometry());
        form.showMaximized();
        WriteDebugLog(QStringLiteral("Start MDI"));
        form.StartMDI();
        if (splash)
            splash->close();
        return true;
    } catch (const std::exception& e) {
        WriteDebugLog(QStringLiteral("Error: Main(): ") + QString::fromUtf8(e.what()));
        return false;
    }
}
