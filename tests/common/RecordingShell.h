#pragma once

#include "common/ShellService.h"

#include <QList>
#include <QUrl>

// Records what the shell routines ask of the desktop and answers from its flags; installs
// itself for its lifetime, so no test starts a real program.
class RecordingShell : public ShellService {
public:
    RecordingShell() { ShellService::Set(this); }
    ~RecordingShell() override { ShellService::Set(nullptr); }

    struct Started {
        QString program;
        QStringList arguments;
        QString folder;
    };
    QList<QUrl> opened;
    QList<Started> started;
    bool openSucceeds = true;
    bool startSucceeds = true;

    bool OpenUrl(const QUrl& url) override
    {
        opened << url;
        return openSucceeds;
    }
    bool StartProgram(const QString& program, const QStringList& arguments, const QString& folder) override
    {
        started << Started{program, arguments, folder};
        return startSucceeds;
    }
};
