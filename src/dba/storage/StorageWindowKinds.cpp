#include "dba/storage/StorageWindowKinds.h"

#include "common/WindowKinds.h"
#include "dba/storage/frmStorage.h"

void RegisterStorageWindowKinds()
{
    WindowKinds::Register(QStringLiteral("Storage"), [] { return static_cast<ChildWindow*>(new frmStorage); });
}
