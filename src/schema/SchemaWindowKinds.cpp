#include "schema/SchemaWindowKinds.h"

#include "schema/frmAddConstraint.h"
#include "schema/frmCreateDBLINK.h"
#include "schema/frmCreateDatafile.h"
#include "schema/frmCreateIndex.h"
#include "schema/frmCreateMView.h"
#include "schema/frmCreateMViewLog.h"
#include "schema/frmCreateRedo.h"
#include "schema/frmCreateRollback.h"
#include "schema/frmCreateSequence.h"
#include "schema/frmCreateSynonym.h"
#include "schema/frmCreateTable.h"
#include "schema/frmCreateTablespace.h"
#include "schema/frmEditIndex.h"
#include "schema/frmEditTable.h"
#include "schema/frmScriptOption.h"
#include "schema/ucEditTable.h"
#include "schema/ucAddConstraint.h"
#include "schema/ucIndex.h"
#include "schema/ucMView.h"
#include "schema/ucMViewLog.h"

void RegisterSchemaWindowKinds()
{
    ucIndex::Register();
    frmEditIndex::Register();
    frmScriptOption::Register();
    frmCreateTable::Register();
    frmCreateIndex::Register();
    frmCreateSequence::Register();
    frmCreateTablespace::Register();
    frmCreateDatafile::Register();
    frmCreateRollback::Register();
    frmCreateRedo::Register();
    frmCreateSynonym::Register();
    frmCreateDBLINK::Register();
    ucEditTable::Register();
    frmEditTable::Register();
    ucAddConstraint::Register();
    frmAddConstraint::Register();
    ucMView::Register();
    frmCreateMView::Register();
    ucMViewLog::Register();
    frmCreateMViewLog::Register();
}
