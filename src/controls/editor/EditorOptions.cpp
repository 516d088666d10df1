#include "controls/editor/EditorOptions.h"

#include "platform/OleColor.h"
#include "platform/RegistryStore.h"

namespace EditorOptions {

namespace {
// The three options live in the "general" section of the options store; empty means default.
QString General(const QString& name, const QString& def)
{
    const QString v = RegistryStore::Instance().Value(QStringLiteral("Software\\tvk\\general"), name).trimmed();
    return v.isEmpty() ? def : v;
}
} // namespace

bool RowHighlight() { return General(QStringLiteral("RowHighlight"), QStringLiteral("1")) == QLatin1String("1"); }

long RowHighlightColor()
{
    const long def = OleColor::Rgb(205, 215, 231);
    bool ok = false;
    const long v = General(QStringLiteral("RowHighlightColor"), QString::number(def)).toLong(&ok);
    return ok ? v : def;
}

bool ClearRedoAfterSave() { return General(QStringLiteral("ClearRedoAfterSave"), QStringLiteral("0")) == QLatin1String("1"); }

} // namespace EditorOptions
