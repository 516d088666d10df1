#include "mainwindow/ClosePrompt.h"

#include "common/MainWindowHost.h"
#include "common/SetVal.h"
#include "common/modProperties.h"

namespace {
QString Key()
{
    const MainWindowHost* host = MainWindowHost::Get();
    return QStringLiteral("Software\\") + (host ? host->RegPath : QStringLiteral("tvk"));
}
} // namespace

bool ClosePrompt::AskOnClose()
{
    return GetOrSaveProp(QStringLiteral("close_ask"), QStringLiteral("1")) == QLatin1String("1");
}

int ClosePrompt::PreselectedOption(const QString& stored)
{
    if (stored == QLatin1String("2"))
        return 2;
    if (stored == QLatin1String("3"))
        return 3;
    return 1;
}

int ClosePrompt::StoredOption()
{
    return PreselectedOption(GetRegValue(HKEY_CURRENT_USER, Key(), QStringLiteral("default_close")));
}

void ClosePrompt::Accept(int option, bool saveAsDefault, bool dontAsk)
{
    if (dontAsk) {
        GetOrSaveProp(QStringLiteral("close_ask"), QStringLiteral("0"), true);
        return;
    }
    if (saveAsDefault && option >= 1 && option <= 3)
        SetRegValue(HKEY_CURRENT_USER, Key(), QStringLiteral("default_close"), QString::number(option));
}
