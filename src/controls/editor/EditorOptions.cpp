#include "controls/editor/EditorOptions.h"

#include "platform/OleColor.h"
#include "platform/RegistryStore.h"

#include <QLocale>

#include <cmath>

namespace EditorOptions {

namespace {
// The three options live in the "general" section of the options store; empty means default.
QString General(const QString& name, const QString& def)
{
    const QString v = RegistryStore::Instance().Value(QStringLiteral("Software\\tvk\\general"), name).trimmed();
    return v.isEmpty() ? def : v;
}
} // namespace

bool ReadRowHighlight(const QString& stored)
{
    const QString t = stored.trimmed();
    if (t.isEmpty())
        return true;
    bool ok = false;
    const double n = QLocale::c().toDouble(t, &ok);
    return !(ok && std::isfinite(n)) || n == 1;
}

long ReadRowHighlightColor(const QString& stored)
{
    bool ok = false;
    const qint64 v = stored.trimmed().toLongLong(&ok);
    return ok && v >= -2147483648LL && v <= 2147483647LL ? long(v) : long(OleColor::Rgb(205, 215, 231));
}

bool RowHighlight() { return ReadRowHighlight(General(QStringLiteral("RowHighlight"), QStringLiteral("1"))); }

long RowHighlightColor() { return ReadRowHighlightColor(General(QStringLiteral("RowHighlightColor"), QString())); }

bool ClearRedoAfterSave() { return General(QStringLiteral("ClearRedoAfterSave"), QStringLiteral("0")) == QLatin1String("1"); }

} // namespace EditorOptions
