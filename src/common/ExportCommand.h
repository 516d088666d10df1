#pragma once

#include <QString>

#include <functional>

class ChildWindow;
class QWidget;

// The main window's export commands: open the Export Data dialog on the active window's
// connection, on the tab of key ("csv", "excel", "sql", "fixed"). The data layer installs
// the opener; without one the commands stay disabled.
namespace ExportCommand {
std::function<void(ChildWindow& active, const QString& key, QWidget* owner)>& Opener();
} // namespace ExportCommand
