#include "controls/treegrid/FormatToolTipText.h"

#include <QRegularExpression>
#include <QStringList>

void FormatToolTipText(QString& title, QString& text)
{
    if (title.isEmpty() && text.isEmpty())
        return;
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = text.split(lineEnd);
    QString out;
    int longest = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (i == 30) {
            out += QStringLiteral("...");
            break;
        }
        QString l = lines[i];
        if (l.size() > 80)
            l = l.left(77) + QStringLiteral("...");
        longest = std::max(longest, int(l.size()));
        out += l + QStringLiteral("\r\n");
    }
    if (!out.isEmpty())
        out.prepend(QStringLiteral("\r\n"));
    text = out;
    const int width = std::min(80, longest);
    if (title.size() < width)
        title = title.leftJustified(width, QLatin1Char(' '));
}
