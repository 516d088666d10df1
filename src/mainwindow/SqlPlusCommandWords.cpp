#include "mainwindow/SqlPlusCommandWords.h"

#include "common/SqlPlusCmds.h"

const QStringList& SqlPlusCommandWords::Words() { return SqlPlusCommandWordList(); }

const QStringList& SqlPlusCommandWords::HandledByScriptRun() { return SqlPlusScriptHandledWords(); }

void SqlPlusCommandWords::Fill() { FillSqlPlusCmds(); }
