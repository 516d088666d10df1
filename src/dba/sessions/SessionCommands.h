#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The texts of the session list's commands: the questions kill and SQL trace ask, the
// statements they send, and the two copies of the list.
namespace SessionCommands {
QString KillQuestion(qint32 sid, qint32 serial);
QString KillStatement(qint32 sid, qint32 serial);
QString TraceQuestion(bool on, qint32 sid, qint32 serial);
QString TraceStatement(bool on, qint32 sid, qint32 serial);
// One line per column: caption, ": ", the cell, CR LF.
QString CopySession(const QStringList& captions, const QStringList& cells);
// One line per row, the captions first: each cell followed by TAB, then CR LF.
QString CopyAll(const QVector<QStringList>& rows);
} // namespace SessionCommands
