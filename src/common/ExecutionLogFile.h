#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;

// Where the execution log lives: logs/current_log.txt, moved aside as logYYMMDDhhmmss.txt.
// The log writer and the options (a change of the log's encoding) share these.
namespace ExecutionLogFile {
QString CurrentFile(const QString& folder);
QString ClosedFileName(const QDateTime& at);
// Moves the current file aside, so that a file is written in one encoding only; a file of
// that name already there is never overwritten.
void CloseCurrentFile(const QString& folder);
// Shows the execution log viewer, without blocking or modally; the SQL window's layer
// installs it for the main window's menu.
std::function<void(QWidget* owner, bool modal)>& Viewer();
} // namespace ExecutionLogFile
