#include "sql/SqlWindowKinds.h"

#include "common/ExecutionLogFile.h"
#include "common/WindowKinds.h"
#include "controls/options/ucPropGeneral.h"
#include "sql/SQLform.h"
#include "sql/logview/frmViewLog.h"

void RegisterSqlWindowKinds()
{
    const WindowKinds::Factory make = [] { return static_cast<ChildWindow*>(new SQLform); };
    WindowKinds::Register(QStringLiteral("SqlWin"), make);
    WindowKinds::Register(QStringLiteral("SQLWIN"), make);
    // The execution log viewer from the main menu and the status bar, and modal from the
    // options' "..." button.
    ExecutionLogFile::Viewer() = [](QWidget* owner, bool modal) { frmViewLog::ShowViewer(owner, modal); };
    SQLform::SetLogViewer([](QWidget* owner) { frmViewLog::ShowViewer(owner, false); });
    ucPropGeneral::LogViewer() = [](QWidget* owner) { frmViewLog::ShowViewer(owner, true); };
}
