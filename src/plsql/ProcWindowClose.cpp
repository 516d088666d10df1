#include "plsql/ProcWindowClose.h"

ProcWindowClose::First ProcWindowClose::Decide(const State& s)
{
    if (s.running)
        return First::AskKill;
    if (s.closeAsk.isEmpty() || s.closeAsk == QLatin1String("1"))
        return s.tabCount > 0 ? First::ShowDialog : First::CloseNow;
    return First::CloseAllSilent;
}

QString ProcWindowClose::ScriptQuestion(const QString& tabCaption)
{
    return QStringLiteral("The PL/SQL script of ") + tabCaption + QStringLiteral(" has been modified, do you want to save it ?");
}
