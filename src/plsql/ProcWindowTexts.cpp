#include "plsql/ProcWindowTexts.h"

#include "controls/sqltext/TextStatistics.h"
#include "plsql/ProcFileTypes.h"

namespace {
QString UserAtServer(const ProcWindowTexts::Caption& in)
{
    return in.username + QLatin1Char('@') + in.servername;
}
QString Grouped(int value)
{
    return value == 0 ? QString() : FormatCount(value);
}
} // namespace

QString ProcWindowTexts::MenuText(const Caption& in)
{
    if (in.fidx <= 0)
        return {};
    if (!in.hasTab)
        return UserAtServer(in);
    return UserAtServer(in) + QStringLiteral(" ( ") + in.tabCaption + QStringLiteral(" ) ");
}

QString ProcWindowTexts::WindowCaption(const Caption& in)
{
    if (in.fidx <= 0)
        return {};
    const QString head = QString::number(in.fidx) + QStringLiteral("-ProWin:") + UserAtServer(in);
    if (!in.hasTab)
        return head;
    const QString shown = !in.saveFilename.isEmpty() && in.showFullPath ? in.saveFilename : in.tabCaption;
    return head + QStringLiteral(" ( ") + shown + QStringLiteral(" ) ");
}

QString ProcWindowTexts::CreatedText(const QString& username, const QString& servername)
{
    return QStringLiteral("ProcWin:") + username + QLatin1Char('@') + servername;
}

QString ProcWindowTexts::PositionText(int line, int totalLines, int column, int selStart)
{
    return QStringLiteral("Ln ") + Grouped(line + 1) + QStringLiteral(" / ") + Grouped(totalLines) + QStringLiteral(", Col ")
        + QString::number(column + 1) + QStringLiteral(", Pos ") + QString::number(selStart + 1);
}

QString ProcWindowTexts::UntitledCaption(int index, const QString& objectType)
{
    return QStringLiteral("Untitled-") + QString::number(index) + ProcFileTypes::GetFileExtension(objectType);
}

QString ProcWindowTexts::ModifiedQuestion(const QString& tabCaption)
{
    return tabCaption + QStringLiteral(" has been modified, do you want to save it ?");
}

QString ProcWindowTexts::MessageWindowCaption(const QString& tabCaption)
{
    return QStringLiteral("Message Window - ") + tabCaption;
}
