#include "schema/SchemaWindowKinds.h"

#include "schema/frmCreateTable.h"
#include "schema/frmEditIndex.h"
#include "schema/frmEditTable.h"
#include "schema/frmScriptOption.h"
#include "schema/ucEditTable.h"
#include "schema/ucIndex.h"

void RegisterSchemaWindowKinds()
{
    ucIndex::Register();
    frmEditIndex::Register();
    frmScriptOption::Register();
    frmCreateTable::Register();
    ucEditTable::Register();
    frmEditTable::Register();
}
