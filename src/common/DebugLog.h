#pragma once

#include <QString>

// The debug log "Trelvic_debug.log" in the program folder: appended to, a line per call,
// and only in debug mode.

// Debug mode: the command line "DEBUG", or a fourth "/"-field "DEBUG", in any case.
bool IsDebugCommandLine(const QString& commandLine);
// Sets gDebugMode from gCommandLine.
void CheckDebugMode();
// Appends text and CR LF when gDebugMode is on, every password of it masked; a file error
// is shown, never raised.
void WriteDebugLog(const QString& text);
// The system-information block.
void LogSystemInfo();
// The header that start-up writes in debug mode, ending with the system information.
void WriteDebugHeader(const QString& clientVersion);

QString DebugLogPath();
extern const QString kProgramVersion; // "9.1.0.0"
extern const int kProgramBuild;
