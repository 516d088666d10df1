/*
 * Turns a table of text lines into the flat list of menu items that describes the menu bar.
 * Nesting is expressed only by depth and position: an item belongs to the nearest preceding item
 * of smaller depth, so the order of the lines is part of the data. The list is built on the first
 * request and then shared by ItemsOf and IsSubmenu, which scan it or compare neighbours. Item
 * names also serve as keys for MenuEnabling's groups and the toolbar commands, so a rename has to
 * be carried over there.
 */
#include "mainwindow/MenuTree.h"

namespace {
// depth|name|caption|shortcut|icon; "-" alone is a separator at depth of the line's prefix.
const char* const kMenu[] = {
    "0|mnuF|File||",
    "1|mnuNewWindow|New Window||NEW",
    "2|mnuSQLWindow|New VOR Urezaderu As ...||",
    "2|mnuDataBrowse|New Data Browser As ...||",
    "2|mnuObjWindow|New Object Browser As ...||",
    "2|mnuProcWindow|New Procedure Editor As ...||",
    "2|mnuDebugWindow|New PL/SQL Debugger As ...||",
    "2|mnuSessWindow|New Session Browser As ...||",
    "2|mnuTopSQL|New Top SQL Window As ...||",
    "1|mnuReconnectAs|Reconnect As ...||",
    "1||-||",
    "1|mnuClose|Close Active Window||CLOSE",
    "1|mnuCloseAll|Close All Windows||CLOSEALL",
    "1||-||",
    "1|mnuOpenFile|Open File ...||OPEN",
    "1|mnuSaveFile|Save File|Ctrl+S|SAVE",
    "1||-||",
    "1|mnuPrint|Print ...||",
    "1|mnuOptions|Properties ...||PROP",
    "1||-||",
    "1|mnuSQLLog|VOR Urezaderu Execution Logs||LOGFILE",
    "1||-||",
    "1|mnuRecentFiles|Recent File(s)||",
    "2|mnuFiles|Files(s)||",
    "1||-||",
    "1|mnuExit|Exit||",
    "0|mnuEdit|Edit||",
    "1|mnuUndo|Undo||UNDO",
    "1|mnuRedo|Redo||REDO",
    "1||-||",
    "1|mnuCopy|Copy||COPY",
    "1|mnuPaste|Paste||PASTE",
    "1|mnuCut|Cut||CUT",
    "1||-||",
    "1|mnuSelectAll|Select All||",
    "1||-||",
    "1|mnuToLowercase|Selection To Lowercase||TOLOWER",
    "1|mnuToUppercase|Selection To Uppercase||TOUPPER",
    "1|mnuKeywordToUppercase|Selection Keywords To Uppercase||",
    "1||-||",
    "1|mnuSelectionIndent|Selection Indent||INDENT",
    "1|mnuSelectionUnindent|Selection Unindent||UNINDENT",
    "1|mnuAlignLeft|Align Left||",
    "1||-||",
    "1|mnuTrimTailedSpaces|Trim Tailed Spaces||",
    "1|mnuTabsToSpaces|Tabs To Spaces||",
    "1|mnuSpacesToTabAll|Spaces to Tabs||",
    "1||-||",
    "1|mnuSetRepeat|Set Repeat Count||",
    "0|mnuSearch|Search||",
    "1|mnuFind|Find ...|Ctrl+F|SEARCH",
    "1|mnuFindNext|Find Next|F3|SEARCHNEXT",
    "1|mnuFindPrevious|Find Previous|Shift+F3|SEARCHPREV",
    "1|mnuReplace|Replace ...|Ctrl+H|",
    "1||-||",
    "1|mnuIncrementalSearch|Incremental Search|Ctrl+I|",
    "1|mnuReverseIncrementalSearch|Reverse Incremental Search||",
    "1||-||",
    "1|mnuGoto|Goto ...|Ctrl+G|",
    "1||-||",
    "1|mnuToggleBookmark|Toggle Bookmark|Ctrl+F2|BOOKMARK",
    "1|mnuPreviousBookmark|Previous Bookmark|Shift+F2|BOOKPREV",
    "1|mnuNextBookmark|Next Bookmark|F2|BOOKNEXT",
    "1|mnuBookmarkFirst|First Bookmark||",
    "1|mnuBookmarkLast|Last Bookmark||",
    "1|mnuClearAllBookmarks|Clear All Bookmarks\t||BOOKCLEAR",
    "1||-||",
    "1|mnuCountAll|Count All||COUNTALL",
    "0|mnuDBA|DBA||",
    "1|mnuCreateObj|Create Object||NEWOBJ",
    "2|mnuCreateTable|Create Table||",
    "2|mnuCreateIndex|Create Index||",
    "2|mnuCreateUser|Create User||",
    "2|mnuCreateProfile|Create Profile||",
    "2|mnuCreateRole|Create Role||",
    "2|mnuCreateSynonym|Create Synonym||",
    "2|mnuCreateSequence|Create Sequence||",
    "2||-||",
    "2|mnuCreateMView|Create Materialized View||",
    "2|mnuCreateMViewLog|Create Materialized View Log||",
    "2||-||",
    "2|mnuCreateTablespace|Create Tablespace||",
    "2|mnuCreateDatafile|Create Datafile||",
    "2|mnuCreateRollback|Create Rollback Segment||",
    "2|mnuCreateRedo|Create Redo Log Group||",
    "2|mnuCreatedbLink|Create DB Link||",
    "2||-||",
    "2|mnuCreatePackage|Create Package||",
    "2|mnuCreatePackageBody|Create Package Body||",
    "2|mnuCreateFunction|Create Function||",
    "2|mnuCreateProcedure|Create Procedure||",
    "2|mnuCreateTrigger|Create Trigger||",
    "1|mnuDropObject|Drop Objects||DELOBJ",
    "2|mnuDropTable|Drop Table||",
    "2|mnuDropIndex|Drop Index||",
    "2|mnuDropFunction|Drop Function||",
    "2|mnuDropProcedure|Drop Procedure||",
    "2|mnuDropPackage|Drop Package||",
    "2|mnuDropConstraints2|Drop Constraint||",
    "2|mnuDropMaterializedView|Drop Materialized View||",
    "2|mnuDropMaterializedViewLog|Drop Materialized View Log||",
    "2||-||",
    "2|mnuDropDatabaseLink|Drop Database Link||",
    "2|mnuDropUser|Drop User||",
    "2|mnuDropRole|Drop Role||",
    "2|mnuDropTablespace|Drop Tablespace||",
    "2|mnuDropObjects|More ...||",
    "1||-||",
    "1|mnuConst|Constraints||",
    "2|mnuAddConst|Add Constraint||",
    "2|mnuEnableConst|Enable Constraints||",
    "2|mnuDisableConst|Disable Constraints||",
    "2|mnuDropConst|Drop Constraints||",
    "1|mnuCompile|Compile||",
    "2|mnuCompileFunc|Compile Functions||",
    "2|mnuCompileProc|Compile Procedures||",
    "2|mnuCompilePack|Compile Packages||",
    "1|mnuAnalyze|Analyze||ANALYZE",
    "2|mnuAnalyzeIndexes|Analyze Indexes||",
    "2|mnuAnalyzeTable|Analyze Tables||",
    "1|mnuExportRecords|Export Data||DATAEXPORT",
    "2|mnuExportCSV|Export to CSV||",
    "2|mnuExportExcel|Export to Excel||",
    "2|mnuExportSQL|Export as Insert Statement||",
    "2|mnuExportFixed|Export to Fixed Length File||",
    "1|mnuImportRecords|Import Data||DATAIMPORT",
    "1|mnuTruncate|Truncate Tables||",
    "1|mnuRebuildIndexes|Rebuild Indexes||REBUILDIDX",
    "1|mnuAssignUserRole|Assign User Role||",
    "1|mnuAssignProfile|Assign User Profile||",
    "1|mnuGrant|Grant Objects Privileges||",
    "0|mnuTools|Tools||",
    "1|mnOSQLWindow|VOR Urezaderu||SQLWIN",
    "1|mnuOObjWindow|Object Browser||OBJECT",
    "1|mnuODataBrowser|Data Browser||DATA",
    "1|mnuOProcWindow|Procedure Editor||PROCEDURE",
    "1|mnuODebugger|PL/SQL Debugger||DEBUG",
    "1||-||",
    "1|mnuOSessWindow|Session Window||SESSION",
    "1|mnuOTopSQL|Top SQL Window||SQL",
    "1|mnuQvane|Halvane Monitor||INSTANCE",
    "1||-||",
    "1|mnuStorage|Database Storage||STORAGE",
    "1|mnuUserSecurity|Database Security||SECURITY",
    "1|mnuDBParameter|Database Parameters||PARAMETER",
    "1|mnuDBRecycle|Database Recycle Bin||BIN",
    "1||-||",
    "1|mnuFennrowFinder|Fennrow Finder Window||RECORD",
    "1|mnuAllObjects|Object Search Window||OSEARCH",
    "0|mnuDebug|Debug||",
    "1|mnuCreateDebug|Create Debug Session|F9|",
    "1|mnuStartDebug|Start Debug|F11|",
    "1|mnuStopDebug|Stop Debug|F12|",
    "1||-||",
    "1|mnuStepInto|Step Into|F8|BPSTEPINTO",
    "1|mnuStepOver|Step Over|Shift+F8|BPSTEPOVER",
    "1|mnuStepOut|Step Out|Ctrl+Shift+F8|BPSTEPOUT",
    "1|mnuGotoCursor|Goto Cursor|Ctrl+F8|",
    "1|mnuContinue|Continue|F6|BPCONTINUE",
    "0|mnuReport|Reports||",
    "1|mnuRptSystem|System||",
    "2|mnuDBInfo|Database Information||",
    "2|mnuInitParameter|Initalization Parameter||",
    "2|mnuRptTablespaceUsage|Tablespace Summary||",
    "1|mnuRptObject|Object||",
    "2|mnuRptAllObject|All Objects||",
    "2||-||",
    "2|mnuRptTable|Tables and Columns||",
    "2|mnuRptView|Views and Columns||",
    "2||-||",
    "2|mnuRptFunction|Stored Functions||",
    "2|mnuRptPorcedure|Stored Procedures||",
    "2|mnurptPackage|Packages||",
    "2|mnuRptPackageBody|Package Bodies||",
    "1|mnuRptPerformance|Performance||",
    "2|mnuRptHitRatio|Database Cache Hit Ratio||",
    "2||-||",
    "2|mnuRptSysWaitTime|System Wait Times||",
    "2|mnuRptSysStat|System Statistics||",
    "2||-||",
    "2|mnuRptTopSQLDisk|Top SQL by Disk Reads||",
    "2|mnuRptTopSQLExecution|Top SQL by Executions||",
    "2|mnuRptTopBufferSQL|Top SQL by Buffer Gets||",
    "1|mnuMoreReports|More Reports ...||",
    "0|mnuview|View||",
    "1|mnuShowAllToolbars|Show all toolbars||",
    "1|mnuHideAllToolbars|Hide all toolbars||",
    "1||-||",
    "1|mnuTBTrelvic|Trelvic Toolbar||",
    "1|mnuTBEdit|Edit Toolbar||",
    "1|mnuTBWindow|Windows Toolbar||",
    "1||-||",
    "1|mnuTBTrelvicLarge|Trelvic Toolbar Large Icon||",
    "0|mnuWindow|Window||",
    "1|mnuWindowTileHorizontal|Tile &Horizontally||HORI",
    "1|mnuWindowTileVertical|Tile &Vertically||VERT",
    "1|mnuWindowCascade|&Cascade||ARRANGE",
    "1|mnuWindowArrangeIcons|&Arrange Icons||",
    "1|mnuOpenWindows|-||",
    "1|mnuWindows|Window(s)||SWITCH",
    "0|mnuH|Help||",
    "1|mnuAbout|About||",
    "1|mnuHomepage|Homepage||WEB",
    "1|mnuSupport|Support||MAIL",
    "1||-||",
    "1|mnuRegOra|Re-register Oracle Runtime Library||",
    "1||-||",
    "1|mnuHelp|Help||HELP",
    "1|mnuHIndex|Index||",
};

// Converts each line of kMenu into one Item without dropping or reordering any, so an item's index
// in the result equals its line's index in the table. The loop takes its bounds from the array
// itself, which means a new line needs no count or end marker. Fields are copied as written:
// nothing is trimmed, and the "&" before a mnemonic letter stays in the caption.
QVector<MenuTree::Item> Build()
{
    QVector<MenuTree::Item> items;
    for (const char* line : kMenu) {
        // Empty parts are kept, so "1||-||" splits into "1", "", "-", "", "" and the dash lands in
        // the caption field. A literal "|" inside a caption would shift the fields after it.
        const QStringList f = QString::fromLatin1(line).split(QLatin1Char('|'));
        MenuTree::Item it;
        // toInt gives 0 for text that is not a number, so a mistyped depth would make the line a
        // menu of the bar and cut short the menu before it.
        it.depth = f.value(0).toInt();
        it.name = f.value(1);
        // The caption alone decides IsSeparator: mnuOpenWindows has a name but also the caption
        // "-", and so counts as a separator.
        it.caption = f.value(2);
        it.shortcut = f.value(3);
        it.icon = f.value(4);
        items.append(it);
    }
    return items;
}
} // namespace

const QVector<MenuTree::Item>& MenuTree::Items()
{
    // The initialisation runs once, even if several threads make the first call together, and the
    // vector is not changed afterwards. References to it and indexes into it therefore stay valid
    // until static objects are destroyed at exit.
    static const QVector<Item> items = Build();
    return items;
}

// Finds the menu's own line, then collects names until the next line of depth 0. For mnuDebug that
// gives eight names, from mnuCreateDebug to mnuContinue, with the separator between mnuStopDebug
// and mnuStepInto left out.
QStringList MenuTree::ItemsOf(const QString& menuName)
{
    QStringList names;
    const QVector<Item>& items = Items();
    for (int i = 0; i < items.size(); ++i) {
        // The depth test limits the lookup to menus of the bar: mnuCreateObj has items below it
        // but depth 1, so asking for it yields an empty list, as an unknown name does.
        if (items[i].depth != 0 || items[i].name != menuName)
            continue;
        // Depths 1 and 2 both pass, so submenu headers and their items come out in one flat list,
        // such as mnuCreateObj followed by mnuCreateTable. The size check ends the last menu,
        // mnuH, which has no line of depth 0 after it.
        for (int j = i + 1; j < items.size() && items[j].depth > 0; ++j) {
            if (!items[j].IsSeparator())
                names << items[j].name;
        }
        break;
    }
    return names;
}

bool MenuTree::IsSubmenu(int index)
{
    const QVector<Item>& items = Items();
    // An item heads a submenu when the next line is deeper. mnuNewWindow at index 1 has depth 1
    // and is followed by depth 2, so the answer is true; mnuReconnectAs is followed by depth 1, so
    // it is false. Menus of the bar fail the depth test even though deeper lines follow them. The
    // bounds come first because && stops at the first false part, so a negative index or the last
    // item does not read outside the list.
    return index >= 0 && index + 1 < items.size() && items[index].depth > 0
        && items[index + 1].depth > items[index].depth;
}
