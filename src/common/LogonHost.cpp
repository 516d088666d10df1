#include "common/LogonHost.h"

namespace {
LogonHost* gHost = nullptr;
}

LogonHost* LogonHost::Get() { return gHost; }
void LogonHost::Set(LogonHost* host) { gHost = host; }
