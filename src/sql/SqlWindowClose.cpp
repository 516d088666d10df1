#include "sql/SqlWindowClose.h"

SqlWindowClose::First SqlWindowClose::Decide(const State& s)
{
    if (s.anyRunning)
        return s.mySid == -1 ? First::RefuseRunning : First::AskKill;
    if (s.closeAsk.isEmpty() || s.closeAsk == QLatin1String("1"))
        return s.tabCount > 0 ? First::ShowDialog : First::CloseNow;
    return First::CloseAllSilent;
}

bool SqlWindowClose::ClosesAfter(Choice choice, bool closedAll)
{
    switch (choice) {
    case Choice::Cancel:
    case Choice::CurrentTab:
        return false;
    case Choice::SaveAll:
        // Unsaved text is never dropped: a No or a cancelled Save As keeps the window.
        return closedAll;
    case Choice::Discard:
        return true;
    }
    return false;
}

bool SqlWindowClose::AskCommit(bool autoCommit, bool sessionUncommitted)
{
    return !autoCommit && sessionUncommitted;
}

QString SqlWindowClose::RunningText(const QString& caption, int sid)
{
    return caption + QStringLiteral(" is running ! ") + QStringLiteral("\r\n")
        + QStringLiteral("Kill the current session (SID=") + QString::number(sid) + QStringLiteral(") ?");
}

QString SqlWindowClose::CommitQuestion()
{
    return QStringLiteral("Do you want to commit the changes before closing the window ?");
}
