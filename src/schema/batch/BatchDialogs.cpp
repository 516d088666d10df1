#include "schema/batch/BatchDialogs.h"

#include "schema/batch/frmAssignProfile.h"
#include "schema/batch/frmDropObjects.h"
#include "schema/batch/frmExecute.h"

void RegisterBatchDialogs()
{
    frmDropObjects::Register();
    frmExecute::Register();
    frmAssignProfile::Register();
}
