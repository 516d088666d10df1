#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

// The execution log: one entry of labelled lines per statement, appended to
// logs/current_log.txt of the program folder, which is moved aside as
// logYYMMDDhhmmss.txt once it has reached RollOverBytes. Nothing here is reported: the
// log never changes a statement's outcome.
class ExecutionLog {
public:
    static constexpr qint64 RollOverBytes = 1024 * 1024;

    struct Entry {
        QString workspace; // the worksheet's file, empty when never saved
        QDateTime start, end;
        QString username, servername;
        QString statement; // as shown: passwords already masked
        QString result;
        bool hasVariables = false;
        QList<QPair<QString, QString>> variables; // name, value, in the panel's order
    };

    static QString EntryText(const Entry& e);
    // unicode: the whole file is rewritten as UTF-16 with a byte-order mark; otherwise the
    // entry is appended as UTF-8 followed by one more line break.
    static void Write(const QString& folder, const Entry& e, bool unicode);
    static QString CurrentFile(const QString& folder);
    // Moves the current file aside, so that a file is written in one encoding only (the
    // options call this when "LogUnicode" changes).
    static void CloseCurrentFile(const QString& folder);
    static QString ClosedFileName(const QDateTime& at);
    // The date-time as the system writes it: short date, long time.
    static QString DateTimeText(const QDateTime& at);
};
