#pragma once

#include <QString>
#include <QStringList>

// The statements of the monitor's session view and its detail pane, and the state of a
// session row: 0 active, 1 inactive, 2 locked.
class SessPerfSql {
public:
    // The idle events as SQL literals, in the order of the event table: those whose class
    // (classIdx, parallel to events) has the ENABLE value 0 in enabled.
    static QStringList IdleEventLiterals(const QStringList& events, const QStringList& classIdx, const QStringList& enabled);
    // The same from the program's event-class tables.
    static QStringList IdleEventLiterals();
    // The In-Oracle list: every user session's non-idle wait time plus its CPU, summed.
    // More than 1,000 idle names (a server's limit for one list) are split into ANDed lists.
    static QString InOracle(const QStringList& idleLiterals, const QString& version);
    static QString BySid();
    // Servers that number a session's events under the SID one below its own.
    static bool EventsOneBelow(const QString& version);
    static int State(const QString& lockwait, const QString& status);

    // The detail pane's statements, the session bound as :ssid.
    static QString StatNames();
    static QString EventNames();
    static QString General();
    static QString SessionStats();
    static QString SessionEvents();
    static QString CurrentSqlText();
};
