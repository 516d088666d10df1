#include "reports/ReportBrowserText.h"

#include <QStringList>

QString ReportBrowserText::ForBrowser(const QString& page)
{
    static const QString header = QStringLiteral("<td bgcolor=\"#000066\"");
    static const QString titleEnd = QStringLiteral("</b></p></font>");
    static const QString collapsed = QStringLiteral("<table border=\"1\" cellspacing=\"2\" cellpadding=\"2\" style=\"border-collapse: collapse\">");
    QStringList lines = page.split(QStringLiteral("\r\n"));
    bool inHeader = false;
    for (QString& line : lines) {
        // The page title: the text browser would run the parameter block on after it (a
        // section title is followed by a table, which starts a line anyway).
        if (line.startsWith(QLatin1String("<font size=\"+2\"><p><b>")) && line.endsWith(titleEnd))
            line += QStringLiteral("<br>");
        if (line == collapsed)
            line = QString::fromLatin1(kGridTable);
        const bool cell = line.startsWith(header);
        if (cell && !inHeader)
            line.prepend(QStringLiteral("<tr>"));
        else if (!cell && inHeader)
            line.prepend(QStringLiteral("</tr>"));
        inHeader = cell;
    }
    return lines.join(QStringLiteral("\r\n"));
}
