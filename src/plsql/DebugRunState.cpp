#include "plsql/DebugRunState.h"

static const QStringList& RunButtons()
{
    static const QStringList b{"stop", "step", "step_into", "step_out", "continue", "go_cursor", "bpenable", "bpdisable"};
    return b;
}

DebugRunState::Buttons DebugRunState::Entered(State s)
{
    switch (s) {
    case Idle:
        return {QStringList{"run", "close", "close_all", "refresh"}, QStringList{"start"} + RunButtons()};
    case TargetWaiting:
        // The waiting target can be let go without attaching to it.
        return {QStringList{"start", "stop"}, QStringList{"run"}};
    case Debugging:
        return {RunButtons(), QStringList{"run", "start", "close", "close_all", "refresh"}};
    }
    return {};
}

DebugRunState::Buttons DebugRunState::FileButtons(bool targetRunning, bool scriptTabSelected, bool scriptChanged)
{
    if (targetRunning || !scriptTabSelected)
        return {{}, QStringList{"save", "new", "open", "saveas"}};
    Buttons b{QStringList{"new", "open", "saveas"}, {}};
    (scriptChanged ? b.enabled : b.disabled) << QStringLiteral("save");
    return b;
}

QString DebugRunState::ButtonOf(const QString& command)
{
    static const struct {
        const char* command;
        const char* key;
    } kMap[] = {{"CreateDebugSession", "run"}, {"StartDebuger", "start"},  {"StopDebugger", "stop"},
                {"StepOver", "step"},          {"StepInto", "step_into"}, {"StepOut", "step_out"},
                {"ContinueDebug", "continue"}, {"GotoCursor", "go_cursor"}};
    for (const auto& m : kMap)
        if (command == QLatin1String(m.command))
            return QLatin1String(m.key);
    return QString();
}
