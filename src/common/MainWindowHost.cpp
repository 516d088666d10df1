#include "common/MainWindowHost.h"
#include "common/DialogOpeners.h"
#include "common/ObjectDialog.h"

namespace {
MainWindowHost* gHost = nullptr;
}

MainWindowHost* MainWindowHost::Get() { return gHost; }
void MainWindowHost::Set(MainWindowHost* host) { gHost = host; }

void MainWindowHost::CreateDBObject(ObjectDialog* dialog, const QString&, const QString&, const QString&, const QString&,
                                    const QString&)
{
    delete dialog;
}

namespace {
void OpenOnCaller(const QString& opener, const OraDatabasePtr& database, const QString& schema, const QString& table,
                  const QString& server, const QString& user, WorkerThread* worker)
{
    DialogRequest r;
    r.database = database;
    r.schema = schema;
    r.extra = table;
    r.servername = server;
    r.username = user;
    r.sessionWorker = worker;
    DialogOpeners::Open(opener, r);
}
} // namespace

void MainWindowHost::AddConstraint(const OraDatabasePtr& database, const QString& schema, const QString& table,
                                   const QString& server, const QString& user, WorkerThread* worker)
{
    OpenOnCaller(QStringLiteral("AddConstraint"), database, schema, table, server, user, worker);
}

void MainWindowHost::AddMView(const OraDatabasePtr& database, const QString& schema, const QString& table,
                              const QString& server, const QString& user, WorkerThread* worker)
{
    OpenOnCaller(QStringLiteral("AddMView"), database, schema, table, server, user, worker);
}

void MainWindowHost::AddMViewLog(const OraDatabasePtr& database, const QString& schema, const QString& table,
                                 const QString& server, const QString& user, WorkerThread* worker)
{
    OpenOnCaller(QStringLiteral("AddMViewLog"), database, schema, table, server, user, worker);
}
