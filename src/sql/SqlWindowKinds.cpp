#include "sql/SqlWindowKinds.h"

#include "common/WindowKinds.h"
#include "sql/SQLform.h"

void RegisterSqlWindowKinds()
{
    const WindowKinds::Factory make = [] { return static_cast<ChildWindow*>(new SQLform); };
    WindowKinds::Register(QStringLiteral("SqlWin"), make);
    WindowKinds::Register(QStringLiteral("SQLWIN"), make);
}
