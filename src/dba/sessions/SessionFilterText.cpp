#include "dba/sessions/SessionFilterText.h"

const QStringList& SessionFilterText::Columns()
{
    static const QStringList columns = {QStringLiteral("s.SID"),     QStringLiteral("s.USERNAME"), QStringLiteral("s.MACHINE"),
                                        QStringLiteral("s.PROGRAM"), QStringLiteral("s.MODULE"),   QStringLiteral("s.ACTION"),
                                        QStringLiteral("s.STATUS")};
    return columns;
}

const QStringList& SessionFilterText::Captions()
{
    static const QStringList captions = [] {
        QStringList out;
        for (const QString& c : Columns())
            out << c.mid(2);
        return out;
    }();
    return captions;
}

const QStringList& SessionFilterText::Operators()
{
    static const QStringList ops = {QStringLiteral(" = "), QStringLiteral(" <> "), QStringLiteral(" Like "),
                                    QStringLiteral(" Not Like ")};
    return ops;
}

QVector<SessionFilterText::Condition> SessionFilterText::Parse(const QString& text)
{
    QVector<Condition> out(Columns().size());
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (line.isEmpty())
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() < 3 || f[0].isEmpty() || f[1].isEmpty() || f[2].isEmpty())
            continue;
        const int row = int(Columns().indexOf(f[0]));
        if (row < 0)
            continue;
        out[row].op = f[1];
        out[row].value = f[2];
    }
    return out;
}

QString SessionFilterText::Build(const QVector<Condition>& conditions)
{
    QString out;
    for (int i = 0; i < conditions.size() && i < Columns().size(); ++i)
        if (!conditions[i].value.isEmpty())
            out += Columns()[i] + QLatin1Char('\t') + conditions[i].op + QLatin1Char('\t') + conditions[i].value
                   + QStringLiteral("\r\n");
    return out;
}
