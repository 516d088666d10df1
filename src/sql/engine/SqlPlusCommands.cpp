#include "sql/engine/SqlPlusCommands.h"

#include "common/SqlPlusCmds.h"

QStringList SqlPlusCommands::DefaultWords() { return SqlPlusCommandWordList(); }

void SqlPlusCommands::EnsureLoaded()
{
    if (gSqlPlusCmdMax >= 0)
        return;
    FillSqlPlusCmds();
}
