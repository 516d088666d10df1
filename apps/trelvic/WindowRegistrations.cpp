#include "WindowRegistrations.h"

#include "data/export/ExportDataOpener.h"
#include "data/grid/EditFlexPane.h"
#include "data/querybuilder/ucSQL.h"
#include "data/window/DataWindowKinds.h"
#include "dba/sessdetail/ucSessionDetailFrame.h"
#include "dba/security/SecurityWindowKinds.h"
#include "dba/sessions/SessionWindowKinds.h"
#include "dba/storage/StorageWindowKinds.h"
#include "dba/topsql/TopSqlWindowKinds.h"
#include "logon/LoginForm.h"
#include "objects/DescribeOpener.h"
#include "objects/ObjectWindowKinds.h"
#include "plsql/DebugWindowKinds.h"
#include "plsql/ProcWindowKinds.h"
#include "schema/SchemaWindowKinds.h"
#include "schema/batch/BatchDialogs.h"
#include "schema/tools/ToolWindowKinds.h"
#include "sql/SqlWindowKinds.h"

void RegisterWindowKinds()
{
    // Each window folder offers its registration routine; a kind not registered here
    // stays in the menus and opens no window.
    RegisterSqlWindowKinds();
    RegisterObjectWindowKinds();
    // the index editor and the script options
    RegisterSchemaWindowKinds();
    // the batch, Execute and Assign dialogs
    RegisterBatchDialogs();
    // the recycle bin, system parameters and object search windows
    RegisterToolWindowKinds();
    RegisterProcWindowKinds();
    RegisterDebugWindowKinds();
    RegisterDataWindowKinds();
    RegisterSessionWindowKinds();
    // the session window's lower half
    ucSessionDetailFrame::Register();
    RegisterTopSqlWindowKinds();
    // the User Security window and the Create User and Create Role windows' manager
    RegisterSecurityWindowKinds();
    RegisterStorageWindowKinds();
    DescribeOpener::Register();
    RegisterExportDataOpener();
    // the detail panels' read-only data grid
    EditFlexPane::Register();
    // the query builder of the worksheet and the data window
    ucSQL::Register();
}

void CreateLogonWindow(QWidget* frame)
{
    // Owned by the frame; it registers itself as the logon host and stays for the whole run.
    new LoginForm(frame);
}
