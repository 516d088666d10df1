#include "data/export/ExportText.h"

#include "common/SqlScan.h"
#include "common/TextTrim.h"

QString ExportText::Separator(const QString& boxText)
{
    return boxText == QLatin1String("TAB") ? QStringLiteral("\t") : boxText;
}

QString ExportText::CsvField(const QString& value, const QString& separator)
{
    const bool quote = (!separator.isEmpty() && value.contains(separator)) || value.contains(QLatin1Char('"')) ||
                       value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'));
    if (!quote)
        return value;
    QString v = value;
    v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QString ExportText::SqlLiteral(bool isNull, bool isNumber, const QString& text)
{
    if (isNull)
        return QStringLiteral("NULL");
    if (isNumber)
        return text;
    QString v = text;
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

QString ExportText::ReadPlaceholderName(const QString& text, int start, int& end)
{
    if (TrimAll(text).isEmpty()) {
        end = start;
        return QString();
    }
    static const QString kDelimiters = QStringLiteral(" \t\n+-*/.~!@#$%^&()?,\\=;<>|{}[]'`\"");
    end = int(text.size());
    for (int i = start; i <= int(text.size()); ++i) {
        if (kDelimiters.contains(text.at(i - 1))) {
            end = i - 1;
            break;
        }
    }
    return TrimAll(QStringView(text).mid(start - 1, qMax(0, end - start + 1)));
}

QString ExportText::ReplacePlaceholders(const QString& expression,
                                        const std::function<QString(const QString&)>& literal)
{
    QString t = expression;
    int g = InStrOutsideComments(1, t, QStringLiteral(":"));
    while (g > 0) {
        int end = 0;
        const QString name = ReadPlaceholderName(t, g + 1, end);
        if (name.isEmpty()) {
            g = InStrOutsideComments(g + 1, t, QStringLiteral(":"));
            continue;
        }
        const QString v = literal(name);
        // The placeholder is replaced where it was found: an earlier ":NAME" inside a quoted
        // text or an inserted value is never touched.
        t.replace(g - 1, end - g + 1, v);
        g = InStrOutsideComments(g + int(v.size()), t, QStringLiteral(":"));
    }
    return t;
}

QString ExportText::NumberedFileName(const QString& path, int part)
{
    const int d = int(qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))));
    const int p = int(path.lastIndexOf(QLatin1Char('.')));
    const QString number = (QStringLiteral("00000") + QString::number(part)).right(5);
    if (p < 0 || p < d)
        return path + number;
    return path.left(p) + number + path.mid(p);
}
