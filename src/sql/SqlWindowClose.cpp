#include "sql/SqlWindowClose.h"

SqlWindowClose::First SqlWindowClose::Decide(const State& s)
{
    if (s.anyRunning)
        return s.mySid == -1 ? First::RefuseRunning : First::AskKill;
    if (s.closeAsk.isEmpty() || s.closeAsk == QLatin1String("1"))
        return s.tabCount > 0 ? First::ShowDialog : First::CloseNow;
    return First::CloseAllSilent;
}

bool SqlWindowClose::AskCommit(bool autoCommit, bool sessionUncommitted)
{
    return !autoCommit && sessionUncommitted;
}
