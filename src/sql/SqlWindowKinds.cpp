#include "sql/SqlWindowKinds.h"

#include "common/DialogOpeners.h"
#include "common/ExecutionLogFile.h"
#include "common/WindowKinds.h"
#include "controls/options/ucPropGeneral.h"
#include "objects/DescribeOpener.h"
#include "sql/SQLform.h"
#include "sql/logview/frmViewLog.h"
#include "sql/worksheet/ucWS.h"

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
    // DESC and Ctrl+D open the Describe window on the worksheet's connection; the worksheet
    // reports a refusal itself.
    ucWS::SetDescribeOpener([](const ucWS::DescribeRequest& d) {
        DialogRequest r = DescribeOpener::Connection(d.session, d.database, d.server, d.user, d.password, d.colorIndex,
                                                     d.selectAnyTable);
        r.objectType = d.type;
        r.schema = d.owner;
        r.names = d.name;
        return DescribeOpener::Open(r, d.synOwner, d.synName);
    });
}
