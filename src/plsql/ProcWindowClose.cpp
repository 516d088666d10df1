#include "plsql/ProcWindowClose.h"

ProcWindowClose::First ProcWindowClose::Decide(const State& s)
{
    if (s.running)
        return First::AskKill;
    if (s.closeAsk != QLatin1String("1"))
        return First::CloseAllSilent;
    return s.tabCount > 0 ? First::ShowDialog : First::CloseNow;
}

bool ProcWindowClose::ClosesAfter(Choice choice, bool closedAll)
{
    switch (choice) {
    case Choice::Cancel:
    case Choice::CurrentTab:
        return false;
    case Choice::SaveAll:
        return closedAll;
    case Choice::Discard:
        return true;
    }
    return false;
}

QString ProcWindowClose::RunningText(const QString& caption, int sid)
{
    return caption + QStringLiteral(" is running ! \r\nKill the current session (SID=") + QString::number(sid)
        + QStringLiteral(") ?");
}

QString ProcWindowClose::CommitQuestion()
{
    return QStringLiteral("Do you want to commit the changes before closing the window ?");
}

QString ProcWindowClose::ScriptQuestion(const QString& tabCaption)
{
    return QStringLiteral("The PL/SQL script of ") + tabCaption + QStringLiteral(" has been modified, do you want to save it ?");
}
