#include "common/ProgramState.h"

bool gAppRunning = false;
QString gCommandLine;
bool gDebugMode = false;
QString gTreeIndexFolder;
int gMultithreadEnabled = 1;
bool gAutoCommit = false;
