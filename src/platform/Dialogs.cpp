#include "platform/Dialogs.h"

#include "platform/QtDialogs.h"

namespace {
Dialogs* g_service = nullptr;
QString& Product()
{
    static QString name = QStringLiteral("Trelvic");
    return name;
}
} // namespace

Dialogs& Dialogs::Get()
{
    static QtDialogs qt;
    return g_service ? *g_service : qt;
}

void Dialogs::Set(Dialogs* service) { g_service = service; }

QString Dialogs::ProductName() { return Product(); }

void Dialogs::SetProductName(const QString& name) { Product() = name; }

QStringList Dialogs::FilterList(const QString& filter)
{
    QStringList out;
    QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        QString desc = parts[i];
        // Qt reads the patterns from the parentheses of the description.
        int open = desc.lastIndexOf(QLatin1Char('('));
        if (open >= 0)
            desc = desc.left(open).trimmed();
        out << QStringLiteral("%1 (%2)").arg(desc, pattern);
    }
    return out;
}

int MsgBox(const QString& text, int buttons, const QString& title)
{
    return Dialogs::Get().MsgBox(text, buttons, title);
}
