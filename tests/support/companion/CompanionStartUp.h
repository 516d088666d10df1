#pragma once

#include "companion/CompanionCommandLine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>

class QWidget;

// A companion's command line as the main program hands it over: the arguments, and the
// password as one line on standard input.
CompanionCommandLine CommandLine(const QStringList& args, const QByteArray& passwordLine = "demo\n");

// What a start-up without arguments showed before its logon window was cancelled.
struct CancelledLogon {
    bool loaded = true;          // what the start-up returned
    QString caption;             // the logon window's
    bool windowMaximized = false; // the window's, while the logon window was up

    bool operator==(const CancelledLogon& o) const
    {
        return loaded == o.loaded && caption == o.caption && windowMaximized == o.windowMaximized;
    }
};
void PrintTo(const CancelledLogon& seen, std::ostream* os);
// Starts window through load with an empty command line and cancels the logon window it shows.
CancelledLogon CancelStartUpLogon(QWidget& window, const std::function<bool(const CompanionCommandLine&)>& load);
template <class Window>
CancelledLogon CancelStartUpLogon(Window& window)
{
    return CancelStartUpLogon(window, [&window](const CompanionCommandLine& line) { return window.Load(line); });
}

// Answers the next logon window window shows as a user would: DEMO on DEMO typed in,
// then Connect; a picture of the filled window goes to picture when one is named.
void AnswerLogonAsDemo(QWidget& window, const QString& picture = QString());
