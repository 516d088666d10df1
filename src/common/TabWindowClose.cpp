#include "common/TabWindowClose.h"

bool TabWindowClose::ClosesAfter(Choice choice, bool closedAll)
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

QString TabWindowClose::RunningText(const QString& caption, int sid)
{
    return caption + QStringLiteral(" is running ! ") + QStringLiteral("\r\n")
        + QStringLiteral("Kill the current session (SID=") + QString::number(sid) + QStringLiteral(") ?");
}

QString TabWindowClose::CommitQuestion()
{
    return QStringLiteral("Do you want to commit the changes before closing the window ?");
}
