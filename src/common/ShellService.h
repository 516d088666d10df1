#pragma once

#include <QString>
#include <QStringList>

class QUrl;

// What the desktop does for the shell routines: open a document or address with the
// program the desktop has for it, and start a program on its own. Tests install a service
// that records the calls, so no real program is launched.
class ShellService {
public:
    virtual ~ShellService() = default;

    // False when the desktop has no program for it or the program could not be started.
    virtual bool OpenUrl(const QUrl& url) = 0;
    // Starts the program detached; false when it could not be started.
    virtual bool StartProgram(const QString& program, const QStringList& arguments, const QString& folder) = 0;

    // The service in use; the desktop's unless a test installed another.
    static ShellService& Get();
    // Installs a service (not owned); null restores the desktop's.
    static void Set(ShellService* service);
};
