#include "reports/ReportBrowserText.h"

#include <QStringList>

QString ReportBrowserText::ForBrowser(const QString& page)
{
    static const QString header = QStringLiteral("<td bgcolor=\"#000066\"");
    QStringList lines = page.split(QStringLiteral("\r\n"));
    bool inHeader = false;
    for (QString& line : lines) {
        const bool cell = line.startsWith(header);
        if (cell && !inHeader)
            line.prepend(QStringLiteral("<tr>"));
        else if (!cell && inHeader)
            line.prepend(QStringLiteral("</tr>"));
        inHeader = cell;
    }
    return lines.join(QStringLiteral("\r\n"));
}
