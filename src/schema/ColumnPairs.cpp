#include "schema/ColumnPairs.h"

QString ColumnPairs::ToText(const QVector<ColumnPair>& pairs)
{
    QString out;
    for (const ColumnPair& p : pairs) {
        if (p.column.isEmpty() && p.refColumn.isEmpty())
            continue;
        out += p.column + u'\t' + p.refColumn + QStringLiteral("\r\n");
    }
    return out;
}

QVector<ColumnPair> ColumnPairs::FromText(const QString& text)
{
    QVector<ColumnPair> out;
    for (const QString& raw : text.split(QStringLiteral("\r\n"))) {
        // blanks only at the ends: a TAB between the fields stays
        QString line = raw;
        while (!line.isEmpty() && line.front() == u' ')
            line.remove(0, 1);
        while (!line.isEmpty() && line.back() == u' ')
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(u'\t');
        out.push_back({fields.value(0), fields.value(1)});
    }
    return out;
}
