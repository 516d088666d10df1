#include "common/MainWindowHost.h"
#include "common/ObjectDialog.h"

namespace {
MainWindowHost* gHost = nullptr;
}

MainWindowHost* MainWindowHost::Get() { return gHost; }
void MainWindowHost::Set(MainWindowHost* host) { gHost = host; }

void MainWindowHost::CreateDBObject(ObjectDialog* dialog, const QString&, const QString&, const QString&, const QString&,
                                    const QString&)
{
    delete dialog;
}
