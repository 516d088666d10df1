#pragma once

#include <QString>

// Program-wide state that start-up fills and every window reads.
extern bool gAppRunning;
extern QString gCommandLine;
extern bool gDebugMode;
extern QString gTreeIndexFolder;   // "\TreeIndex\", below the program folder
extern int gMultithreadEnabled;    // option "MultithreadEnabled"
extern bool gAutoCommit;           // option "autocommit" is "1": new sessions begin no transaction
