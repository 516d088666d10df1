#pragma once

#include "ora/OraPtr.h"

#include <QString>

// Ends a session through an extra connection of its own, so a window can end its own
// session while that one is busy. True when the server killed it; otherwise a message box
// said why. The user name and password travel to the database layer as separate values.
bool KillSession(const QString& user, const QString& password, const QString& server, int sid, int serial);
// The statement KillSession sends.
QString KillSessionSql(int sid, int serial);
// The caller's own session number and serial number; -1 and -1 when they cannot be read.
void GetMySessionID(const OraDatabasePtr& db, int& sid, int& serial);
// Names the session to the server; failures are silent.
void SetModuleInfo(const OraDatabasePtr& db, const QString& module, const QString& action);
// True when the user holds SELECT ANY TABLE directly or through a directly granted role,
// or holds SELECT_CATALOG_ROLE directly. Dictionary names are upper case.
bool CanSelectAnyTable(const OraDatabasePtr& db, const QString& user);
QString CanSelectAnyTableSql();
