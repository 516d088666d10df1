#include "controls/editor/EditorTextOps.h"

#include <QStringList>

namespace EditorTextOps {

QString TrimTrailingBlanks(const QString& text)
{
    QString brk = QStringLiteral("\r\n");
    if (text.contains(QLatin1String("\r\n")))
        brk = QStringLiteral("\r\n");
    else if (text.contains(u'\n'))
        brk = QStringLiteral("\n");
    else if (text.contains(u'\r'))
        brk = QStringLiteral("\r");
    const QStringList pieces = text.split(brk);
    QString out;
    out.reserve(text.size());
    for (const QString& p : pieces) {
        qsizetype n = p.size();
        while (n > 0 && p.at(n - 1) == u' ')
            --n;
        out += QStringView(p).left(n);
        out += brk;
    }
    out.chop(brk.size());
    return out;
}

QString BlanksToTabs(const QString& text)
{
    QString s = text;
    return s.replace(u' ', u'\t');
}

QString TabsToBlanks(const QString& text)
{
    QString s = text;
    return s.replace(u'\t', u' ');
}

QString FormatSize(double size)
{
    QString s = QString::number(size, 'f', 4);
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
        s.chop(1);
    return s;
}

} // namespace EditorTextOps
