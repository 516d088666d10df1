#include "sql/SqlTabMenu.h"

#include "sql/SQLform.h"
#include "common/BindParameters.h"
#include "common/ColorThemes.h"
#include "common/DropdownRecentList.h"
#include "common/RecentLists.h"
#include "controls/sqltext/StatementSplitter.h"
#include "objects/ucObjFm.h"
#include "scripts/ucSelTable.h"
#include "common/FileFilters.h"
#include "common/FileInfo.h"
#include "common/LogonHost.h"
#include "common/MainOptions.h"
#include "common/MainWindowHost.h"
#include "common/ProgramState.h"
#include "common/SessionRoutines.h"
#include "common/TextUtil.h"
#include "common/modProperties.h"
#include "controls/editor/EditorCommands.h"
#include "controls/editor/dropdown/ucMDropdown.h"
#include "controls/editor/rtCM.h"
#include "controls/shared/cNoStatusBar.h"
#include "controls/shared/ucDropdown.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "sql/LastOpenList.h"
#include "sql/SqlSplitterBar.h"
#include "sql/SqlToolbarDef.h"
#include "sql/SqlWindowCaption.h"
#include "sql/SqlWindowClose.h"
#include "controls/shared/StatusPanels.h"
#include "platform/WorkerThread.h"
#include "sql/engine/TransactionState.h"
#include "sql/engine/WorksheetEngine.h"
#include "sql/frmVariables.h"
#include "sql/worksheet/ToolbarButtons.h"
#include "sql/worksheet/ucWS.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace {
QString ErrorText(const std::exception& e) { return OraError::TextOf(e); }
} // namespace

QMenu* SqlTabMenu::TabMenu(SQLform& f)
{
    if (f.m_tabMenu)
        return f.m_tabMenu;
    f.m_tabMenu = new QMenu(&f);
    f.m_tabMenu->setObjectName(QStringLiteral("tab"));
    IconRegistry& icons = IconRegistry::Instance();
    const QString list = QStringLiteral("ImagePopUp");
    auto add = [&](const QString& caption, const QString& key, const QString& icon) {
        QAction* a = f.m_tabMenu->addAction(icon.isEmpty() ? QIcon() : icons.Icon(list, icon), caption);
        a->setObjectName(key);
        QObject::connect(a, &QAction::triggered, &f, [&f, key] { f.TabMenuCommand(key); });
        return a;
    };
    add(QStringLiteral("Close"), QStringLiteral("Close"), QStringLiteral("CLOSE"));
    f.m_tabMenu->addSeparator();
    add(QStringLiteral("Close All Files"), QStringLiteral("CloseAll"), QString());
    add(QStringLiteral("Close All Files Except This"), QStringLiteral("CloseAllExcept"), QString());
    f.m_tabMenu->addSeparator();
    add(QStringLiteral("Show VOR Urezaderu"), QStringLiteral("workspace"), QStringLiteral("WORKSPACE"))->setCheckable(true);
    add(QStringLiteral("Show SQL Library"), QStringLiteral("sqllib"), QStringLiteral("SQLLIB"))->setCheckable(true);
    add(QStringLiteral("Show Query Builder"), QStringLiteral("query"), QStringLiteral("QUERY"))->setCheckable(true);
    add(QStringLiteral("Show Maseter Detail Builder"), QStringLiteral("master"), QStringLiteral("MASTER"))->setCheckable(true);
    return f.m_tabMenu;
}

void SqlTabMenu::ShowTabMenu(SQLform& f, const QPoint& at)
{
    QMenu* menu = f.TabMenu();
    static const char* modes[] = {"workspace", "sqllib", "query", "master"};
    const int mode = f.EditorMode();
    for (int m = 0; m < 4; ++m)
        if (QAction* a = menu->findChild<QAction*>(QString::fromLatin1(modes[m])))
            a->setChecked(m == mode);
    menu->popup(f.mapToGlobal(at));
}

void SqlTabMenu::TabMenuCommand(SQLform& f, const QString& key)
{
    try {
        ucWS* ws = f.ActiveWorksheet();
        if (key == QLatin1String("Close")) {
            f.CloseWorksheet(0, 0);
        } else if (key == QLatin1String("CloseAll")) {
            f.CloseAllWorksheets(true);
        } else if (key == QLatin1String("CloseAllExcept")) {
            const int n = f.m_set.Count();
            const int keep = f.m_set.SelectedIndex();
            for (int i = 0; i < n - 1; ++i) {
                const int first = f.m_set.IndexAt(1);
                const int target = first == keep ? f.m_set.IndexAt(2) : first;
                if (target == 0 || !f.CloseWorksheet(target, 0))
                    break;
            }
        } else if ((key == QLatin1String("workspace") || key == QLatin1String("query") || key == QLatin1String("master"))
                   && f.RunningRefused()) {
            // The view switches wait for the run, as the toolbar's mode buttons do.
            return;
        } else if (ws && key == QLatin1String("workspace")) {
            ws->ShowWorkspace();
        } else if (ws && key == QLatin1String("query")) {
            ws->ShowSQLBuilder();
        } else if (ws && key == QLatin1String("master")) {
            ws->ShowSQLMasterBuilder();
        }
        // "sqllib": no worksheet shows the library in place of its editor.
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(ErrorText(e), Mb::OKOnly, QString(), &f);
    }
}

