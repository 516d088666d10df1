#include "schema/batch/BatchCaptions.h"

#include "common/TextUtil.h"

BatchCaptions BatchCaptions::For(const QString& operation, const QString& type, const QString& username,
                                 const QString& servername)
{
    BatchCaptions c;
    const QString head = username + u'@' + servername + QStringLiteral(" - ") + operation;
    c.available = QStringLiteral("Available ") + ProperCase(type) + QStringLiteral("(s)");
    if (operation == QLatin1String("CREATE PUBLIC SYNONYM")) {
        c.window = head;
        c.run = QStringLiteral("Create");
        c.chosen = ProperCase(operation) + QStringLiteral("(s)");
    } else {
        c.window = head + u' ' + type;
        c.run = ProperCase(operation);
        c.chosen = ProperCase(operation) + u' ' + ProperCase(type) + QStringLiteral("(s)");
    }
    c.object = type + u':';
    return c;
}
