#include "data/grid/GridMenuSets.h"

#include "platform/IconRegistry.h"
#include "platform/PopupMenu.h"

#include <QLocale>

namespace {
struct Def {
    const char* caption;
    const char* icon;
    const char* key;
};

void AddSet(PopupMenu& menu, const char* name, std::initializer_list<Def> items)
{
    menu.Clear();
    IconRegistry& icons = IconRegistry::Instance();
    for (const Def& d : items) {
        const QIcon icon = *d.icon ? icons.Icon(QStringLiteral("ImagePopUp"), QLatin1String(d.icon)) : QIcon();
        menu.AddItem(QString::fromUtf8(d.caption), QString(), 0, 0, icon, false, true, QLatin1String(d.key));
    }
    menu.Store(QLatin1String(name));
}
} // namespace

const QStringList& GridMenuSets::FilterKeys()
{
    static const QStringList keys = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral(">"),
                                     QStringLiteral("<"),  QStringLiteral(">="), QStringLiteral("<="),
                                     QStringLiteral("IS NULL"), QStringLiteral("IS NOT NULL")};
    return keys;
}

void GridMenuSets::Build(PopupMenu& menu)
{
    AddSet(menu, "column", {{"Hide Column", "", "Hide"}, {"-", "", ""}, {"Show All Columns", "", "ShowAll"}});
    AddSet(menu, "list",
           {{"Export", "EXPORT", "Export"},
            {"Copy", "COPY", "Copy"},
            {"-", "", ""},
            {"Browse", "BROWSE", "Browse"},
            {"Edit\tF4", "EDITABLE", "Edit"},
            {"-", "", ""},
            {"First Record", "FIRST", "First"},
            {"Goto Record", "GOTO", "Goto"},
            {"Last Record", "LAST", "Last"},
            {"-", "", ""},
            {"View Value", "", "View"},
            {"-", "", "Filter"},
            {"=", "", "="},
            {"<>", "", "<>"},
            {">", "", ">"},
            {"<", "", "<"},
            {">=", "", ">="},
            {"<=", "", "<="},
            {"IS NULL", "", "IS NULL"},
            {"IS NOT NULL", "", "IS NOT NULL"}});
    AddSet(menu, "browse", {{"Copy", "COPY", "Copy2"}, {"-", "", ""}, {"List", "LIST", "List"}, {"Edit", "", "Edit"}});
}

bool GridMenuSets::IsNumericText(const QString& text)
{
    bool ok = false;
    QLocale().toDouble(text.trimmed(), &ok);
    return ok;
}

void GridMenuSets::SetFilterItems(PopupMenu& menu, bool show, const QString& column, const QString& value)
{
    const int sep = menu.IndexForKey(QStringLiteral("Filter"));
    if (!show) {
        if (sep > 0)
            menu.SetVisible(sep, false);
        for (const QString& k : FilterKeys())
            if (const int i = menu.IndexForKey(k))
                menu.SetVisible(i, false);
        return;
    }
    const bool empty = value.isEmpty();
    const bool numeric = !empty && IsNumericText(value);
    for (const QString& k : FilterKeys()) {
        const int i = menu.IndexForKey(k);
        if (i <= 0)
            continue;
        const bool nullTest = k.startsWith(QLatin1String("IS "));
        menu.SetCaption(i, QStringLiteral("Add Filter: ") + column + QLatin1Char(' ') + k
                               + (nullTest ? QString() : QLatin1Char(' ') + value));
        bool visible = true;
        if (k == QLatin1String("<>"))
            visible = !empty;
        else if (!nullTest && k != QLatin1String("="))
            visible = numeric;
        menu.SetVisible(i, visible);
    }
    if (sep > 0)
        menu.SetVisible(sep, true);
}

void GridMenuSets::SetEditItem(PopupMenu& menu, bool updatable, bool editing)
{
    const int i = menu.IndexForKey(QStringLiteral("Edit"));
    if (PopupMenu::Item* item = menu.ItemAt(i)) {
        item->enabled = updatable;
        item->checked = updatable && editing;
    }
}
