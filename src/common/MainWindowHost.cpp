#include "common/MainWindowHost.h"

namespace {
MainWindowHost* gHost = nullptr;
}

MainWindowHost* MainWindowHost::Get() { return gHost; }
void MainWindowHost::Set(MainWindowHost* host) { gHost = host; }
