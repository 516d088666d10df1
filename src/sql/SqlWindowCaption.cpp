#include "sql/SqlWindowCaption.h"

QString SqlWindowCaption::MenuText(const Input& in)
{
    if (in.fidx <= 0)
        return {};
    QString text = in.username + QLatin1Char('@') + in.servername;
    if (in.hasTabs)
        text += QStringLiteral(" ( ") + in.tabCaption + QStringLiteral(" ) ");
    return text;
}

QString SqlWindowCaption::WindowCaption(const Input& in)
{
    if (in.fidx <= 0)
        return {};
    QString text = QString::number(in.fidx) + QStringLiteral("-SqlWin:") + in.username + QLatin1Char('@')
        + in.servername;
    if (in.hasTabs) {
        const QString shown = !in.saveFilename.isEmpty() && in.showFullPath ? in.saveFilename : in.tabCaption;
        text += QStringLiteral(" ( ") + shown + QStringLiteral(" ) ");
    }
    return text;
}
