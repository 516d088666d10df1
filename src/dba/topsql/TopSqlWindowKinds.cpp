#include "dba/topsql/TopSqlWindowKinds.h"

#include "common/WindowKinds.h"
#include "dba/topsql/frmTopSQL.h"

void RegisterTopSqlWindowKinds()
{
    WindowKinds::Register(QStringLiteral("TopSQL"), [] { return static_cast<ChildWindow*>(new frmTopSQL); });
}
