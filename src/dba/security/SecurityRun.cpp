#include "dba/security/SecurityRun.h"

#include "objects/PanelFetch.h"
#include "platform/WaitCursor.h"

QString SecurityRun::Execute(WorkerThread& worker, const OraDatabasePtr& db, const QString& statement)
{
    WaitCursor wait;
    const PanelFetch f = PanelFetch::Execute(worker, db, statement);
    if (f.ok)
        return QString();
    if (!f.ran)
        return QStringLiteral("Another statement of this session is still running.");
    return f.error.isEmpty() ? QStringLiteral("The statement failed without a message from the server.") : f.error;
}
