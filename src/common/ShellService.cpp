#include "common/ShellService.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace {
class DesktopShell : public ShellService {
public:
    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    bool StartProgram(const QString& program, const QStringList& arguments, const QString& folder) override
    {
        return QProcess::startDetached(program, arguments, folder);
    }
};

ShellService*& Installed()
{
    static ShellService* service = nullptr;
    return service;
}
} // namespace

ShellService& ShellService::Get()
{
    static DesktopShell desktop;
    return Installed() ? *Installed() : desktop;
}

void ShellService::Set(ShellService* service) { Installed() = service; }
