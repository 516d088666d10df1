/*
 * Brings the application up in a fixed order and then hands over to the event loop. Run prepares
 * the settings, shows the optional splash, loads, shows and starts the main form, and turns a
 * standard exception into a false result with its text. Exec decides whether such a failure ends
 * the process.
 */
#include "mainwindow/ProgramStart.h"

#include "common/DebugLog.h"
#include "common/ProgramState.h"
#include "common/Versions.h"
#include "common/frmSplash.h"
#include "common/modProperties.h"
#include "mainwindow/MDIForm1.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QScreen>

#include <exception>

bool ProgramStart::Run(MDIForm1& form, frmSplash* splash, const std::function<void()>& conversions,
                       const std::function<void()>& afterLoad, QString* failure)
{
    try {
        CheckDebugMode();
        gTreeIndexFolder = QStringLiteral("\\TreeIndex\\");
        // Calling an empty std::function would throw std::bad_function_call, so each optional step
        // is tested first.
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
            // The event loop is entered only after Run, so pending events are handled here to let
            // the splash paint before the form loads.
            QApplication::processEvents();
        }
        WriteDebugLog(QStringLiteral("Load Mainform"));
        form.Load(splash);
        if (afterLoad)
            afterLoad();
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
        // Only exceptions derived from std::exception arrive here; others pass on to the caller.
        const QString text = QString::fromUtf8(e.what());
        WriteDebugLog(QStringLiteral("Error: Main(): ") + text);
        if (failure)
            *failure = text;
        if (splash)
            splash->close();
        return false;
    }
}

int ProgramStart::Exec(MDIForm1& form, frmSplash* splash, const std::function<void()>& conversions,
                       const std::function<void()>& afterLoad, const std::function<int()>& eventLoop)
{
    QString failure;
    // A failure after the form became visible still enters the event loop, so the window on the
    // screen stays.
    if (!Run(form, splash, conversions, afterLoad, &failure) && !form.isVisible()) {
        // Nothing is on the screen: a process left without a window could only be killed.
        Dialogs::Get().MsgBox(failure.isEmpty() ? QStringLiteral("Trelvic could not start.") : failure, Mb::OKOnly | Mb::Critical);
        return 1;
    }
    // Without an event loop the result is 0, also after such a failure.
    return eventLoop ? eventLoop() : 0;
}
