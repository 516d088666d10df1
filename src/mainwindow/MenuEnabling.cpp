/*
 * Decides which menu groups and editor buttons a window may use, and applies such a decision to a
 * group of items. A form type is mapped to a window class, the class to a set of four flags, and a
 * group name to the item names that EnableMenuGroup switches through the caller's Switches object.
 */
#include "mainwindow/MenuEnabling.h"

#include "mainwindow/MenuTree.h"

MenuEnabling::WindowClass MenuEnabling::ClassOfType(const QString& formType)
{
    if (formType == QLatin1String("SQLform"))
        return WindowClass::Sql;
    if (formType == QLatin1String("frmProcBuilder"))
        return WindowClass::Procedure;
    if (formType == QLatin1String("frmDebug"))
        return WindowClass::Debugger;
    static const QStringList reconnectable = {QStringLiteral("frmViewData"), QStringLiteral("frmViewSess"),
                                              QStringLiteral("frmTopSQL"), QStringLiteral("frmViewAllObject"),
                                              QStringLiteral("frmStorage")};
    if (reconnectable.contains(formType))
        return WindowClass::Reconnectable;
    return WindowClass::Other;
}

MenuEnabling::States MenuEnabling::For(WindowClass cls, int editorMode)
{
    switch (cls) {
    // The values follow the declaration order of States: dbaToolsReports, reconnect, debug,
    // editor.
    case WindowClass::Main: return {false, true, false, false};
    // A mode other than 0 switches off only the editor flag; the other classes ignore editorMode.
    case WindowClass::Sql: return {true, true, false, editorMode == 0};
    case WindowClass::Procedure: return {true, true, false, true};
    case WindowClass::Debugger: return {true, false, true, true};
    case WindowClass::Reconnectable: return {true, true, false, false};
    case WindowClass::Other: break;
    }
    return {true, false, false, false};
}

QStringList MenuEnabling::GroupItems(const QString& group)
{
    if (group == QLatin1String("mnuEdit")) {
        // Listed by hand rather than taken from MenuTree: the order is the same, but mnuAlignLeft
        // is left out, so a group switch does not touch it.
        return QStringLiteral("mnuUndo|mnuRedo|mnuCopy|mnuPaste|mnuCut|mnuSelectAll|mnuToLowercase|mnuToUppercase|"
                              "mnuKeywordToUppercase|mnuSelectionIndent|mnuSelectionUnindent|mnuTrimTailedSpaces|"
                              "mnuTabsToSpaces|mnuSpacesToTabAll|mnuSetRepeat")
            .split(QLatin1Char('|'));
    }
    static const QStringList whole = {QStringLiteral("mnuDBA"), QStringLiteral("mnuTools"), QStringLiteral("mnuReport"),
                                      QStringLiteral("mnuSearch"), QStringLiteral("mnuDebug")};
    if (whole.contains(group))
        return MenuTree::ItemsOf(group);
    return {};
}

const QStringList& MenuEnabling::EditorButtons()
{
    static const QStringList keys = QStringLiteral("Copy|Cut|Paste|Undo|Redo|IndLeft|IndRight|Search|SearchPrev|"
                                                   "SearchNext|Bookmark|BookmarkPrev|BookmarkNext")
                                        .split(QLatin1Char('|'));
    return keys;
}

const QStringList& MenuEnabling::ResetEditorButtons()
{
    // Takes Copy to IndRight by position, so reordering EditorButtons changes this list.
    static const QStringList keys = EditorButtons().mid(0, 7);
    return keys;
}

void MenuEnabling::EnableMenuGroup(Switches& items, const QString& group, bool enabled)
{
    const QStringList names = GroupItems(group);
    if (names.isEmpty())
        return;
    bool current = false;
    // Only the first item is read, so a later item that differs stays as it is when the first
    // already matches.
    if (!items.IsEnabled(names.first(), current) || current == enabled)
        return;
    for (const QString& name : names)
        items.SetEnabled(name, enabled);
}

QString MenuEnabling::ServerPanelText(const QString& versionText)
{
    // A space before the dash stays: "9.2 - Production" gives "9.2 ".
    const int dash = int(versionText.indexOf(QLatin1Char('-')));
    return dash < 0 ? versionText : versionText.left(dash);
}
