/*
 * Holds the fixed button tables of three toolbars as compact text lines and turns them into Button
 * records that callers can list or query by key. Each table is parsed once, on its first request,
 * and shared from then on. A click is resolved by looking up the button's key in its own toolbar's
 * table, which gives the name of a menu item or an empty string. Those names must match the ones
 * in MenuTree's table, since nothing here checks them.
 */
#include "mainwindow/MainToolbars.h"

namespace {

// key|tip|image|style (p plain, d drop-down, s separator)|menu item
QVector<MainToolbars::Button> Parse(std::initializer_list<const char*> lines)
{
    QVector<MainToolbars::Button> out;
    for (const char* line : lines) {
        // split keeps empty parts, so the separator line "|||s|" still yields five fields with "s"
        // at index 3. value() gives an empty string for an absent field, so a short line cannot
        // index out of range.
        const QStringList f = QString::fromLatin1(line).split(QLatin1Char('|'));
        MainToolbars::Button b;
        b.key = f.value(0);
        b.tip = f.value(1);
        b.image = f.value(2);
        const QString style = f.value(3);
        // Any style text other than "d" or "s" becomes Plain, including an empty one.
        b.style = style == QLatin1String("d")   ? MainToolbars::DropDown
                  : style == QLatin1String("s") ? MainToolbars::Separator
                                                : MainToolbars::Plain;
        b.command = f.value(4);
        out.append(b);
    }
    return out;
}

QString CommandOf(const QVector<MainToolbars::Button>& buttons, const QString& key)
{
    // Separators have empty keys too, so without this test an empty key would match the first of
    // them.
    if (key.isEmpty())
        return {};
    for (const MainToolbars::Button& b : buttons) {
        if (b.key == key)
            return b.command;
    }
    return {};
}

} // namespace

const QVector<MainToolbars::Button>& MainToolbars::Main()
{
    static const QVector<Button> buttons = Parse({
        "netasst|Connect As ...|CONNECT|p|mnuReconnectAs",
        "|||s|",
        "SqlWin|VOR Urezaderu|SQLWIN|d|mnOSQLWindow",
        "ObjWin|Object Browser|OBJECT|d|mnuOObjWindow",
        "DatWin|Data Browser|DATA|d|mnuODataBrowser",
        "ProWin|Procedure Editor|PROCEDURE|d|mnuOProcWindow",
        "DebWin|PLSQL Debugger|DEBUG|d|mnuODebugger",
        "SesWin|Session Browser|SESSION|d|mnuOSessWindow",
        "TopSQL|Top SQL|SQL|d|mnuOTopSQL",
        "Qvane|Halvane Monitor|INSTANCE|d|mnuQvane",
        "Storage|Database Storage|STORAGE|d|mnuStorage",
        "Security|Database Security|SECURITY|d|mnuUserSecurity",
        "ParWin|Parameters|PARAMETER|d|mnuDBParameter",
        "BinWin|Recycle Bin|BIN|d|mnuDBRecycle",
        "Fensk|Fennrow Finder|RECORD|d|mnuFennrowFinder",
        "SrhObj|Object Search|OSEARCH|d|mnuAllObjects",
        "report|Report|REPORT|d|mnuMoreReports",
        "Brellox|Import Data to Database|IMPORT|d|mnuImportRecords",
    });
    return buttons;
}

const QVector<MainToolbars::Button>& MainToolbars::Edit()
{
    // The "color" and "shortcut" buttons have an empty last field, so EditCommand answers them
    // just as it answers an unknown key.
    static const QVector<Button> buttons = Parse({
        "Copy|Copy Text|COPY|p|mnuCopy",
        "Cut|Cut Text|CUT|p|mnuCut",
        "Paste|Paste Text|PASTE|p|mnuPaste",
        "|||s|",
        "Undo|Undo Edit|UNDO|p|mnuUndo",
        "Redo|Redo Edit|REDO|p|mnuRedo",
        "|||s|",
        "IndLeft|Selection Unindent|UNINDENT|p|mnuSelectionUnindent",
        "IndRight|Selection Indent|INDENT|p|mnuSelectionIndent",
        "|||s|",
        "Search|Find Text|SEARCH|p|mnuFind",
        "SearchPrev|Find Previous|SEARCHPREV|p|mnuFindPrevious",
        "SearchNext|Find Next|SEARCHNEXT|p|mnuFindNext",
        "|||s|",
        "Bookmark|Toggle Bookmark|BOOKMARK|p|mnuToggleBookmark",
        "BookmarkPrev|Previous Bookmark|BOOKPREV|p|mnuPreviousBookmark",
        "BookmarkNext|Next Bookmark|BOOKNEXT|p|mnuNextBookmark",
        "|||s|",
        "color|Set Window Color|CHANGECOLOR|d|",
        "|||s|",
        "shortcut|Create Shortcut|SHORTCUT|d|",
        "|||s|",
        "mnuWindowTileHorizontal|Window Tile Horizontal|HORI|p|mnuWindowTileHorizontal",
        "mnuWindowTileVertical|Window Tile Vertical|VERT|p|mnuWindowTileVertical",
        "mnuWindowCascade|Window Cascade|ARRANGE|p|mnuWindowCascade",
        "|||s|",
        "Help|Help|HELP|d|mnuHelp",
    });
    return buttons;
}

const QVector<MainToolbars::Button>& MainToolbars::Favorites()
{
    // Both lines leave tip and command empty, so these buttons carry only a key, an image and the
    // plain style.
    static const QVector<Button> buttons = Parse({"mnuFavorites||FAVLIST|p|", "mnuFavAddTo||FAVADDTO|p|"});
    return buttons;
}

QString MainToolbars::MainCommand(const QString& key) { return CommandOf(Main(), key); }

QString MainToolbars::EditCommand(const QString& key) { return CommandOf(Edit(), key); }

bool MainToolbars::LargeIcons(const QString& setting) { return setting.isEmpty() || setting == QLatin1String("1"); }
