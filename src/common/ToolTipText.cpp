#include "common/ToolTipText.h"

#include <QRegularExpression>

void FormatToolTipText(QString& title, QString& text)
{
    if (title.isEmpty() && text.isEmpty())
        return;
    // Text from elsewhere may end its lines with a lone LF or CR.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = text.split(lineEnd);
    QString out;
    int longest = 0;
    int count = 0;
    for (const QString& line : lines) {
        if (text.isEmpty())
            break;
        longest = qMax(longest, int(line.size()));
        out += (line.size() > 80 ? line.left(77) + QStringLiteral("...") : line) + QStringLiteral("\r\n");
        if (++count == 30) {
            out += QStringLiteral("...");
            break;
        }
    }
    if (!out.isEmpty())
        out.prepend(QStringLiteral("\r\n"));
    text = out;
    const int width = qMin(longest, 80);
    if (title.size() < width)
        title = title.leftJustified(width, QLatin1Char(' '));
}
