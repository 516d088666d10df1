#pragma once

#include <QString>

// Answers for the machine-wide values that the programs read: the operating system's
// name and version (from /etc/os-release and the kernel), and Oracle homes.
namespace OsInfo {
QString ProductName();   // "Debian GNU/Linux 12 (bookworm)"
QString Version();       // "12"
QString KernelVersion(); // "6.1.0-18-amd64"
QString Architecture();  // "x86_64"
// Looks a machine-wide value up by the path the programs use; empty when unknown.
QString MachineValue(const QString& subKey, const QString& name);
} // namespace OsInfo
