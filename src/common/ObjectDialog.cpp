#include "common/ObjectDialog.h"

#include "ora/OraCallMutex.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "platform/WorkerThread.h"

#include <QHash>

#include <memory>
#include <mutex>

QString ObjectDialog::GetRecordSet(const QString& statement, WorkerThread* worker)
{
    if (statement.trimmed().isEmpty())
        return QStringLiteral("There is no statement to run.");
    if (!oraDatabase)
        return QStringLiteral("Not connected.");
    OraDatabasePtr db = oraDatabase;
    // shared: a worker destroyed during the wait has still run to its end
    auto result = std::make_shared<QString>();
    const auto run = [db, statement, result] {
        QString& error = *result;
        // held from the reset to the read: no other job's error comes in between
        const std::lock_guard<OraCallMutex> held(db->Session()->CallMutex());
        try {
            db->LastServerErrReset();
            db->CreateSql(statement, 2);
        } catch (const std::exception& e) {
            error = db->LastServerErrText();
            if (error.isEmpty())
                error = OraError::TextOf(e);
            if (error.isEmpty())
                error = QStringLiteral("The statement failed without a message.");
        }
    };
    if (!worker)
        run();
    else if (!worker->Run(run))
        return result->isEmpty() ? QStringLiteral("The session is busy with another statement.") : *result;
    return *result;
}

namespace ObjectDialogs {

namespace {
QHash<QString, Factory>& Table()
{
    static QHash<QString, Factory> table;
    return table;
}
} // namespace

void Register(const QString& name, Factory factory) { Table().insert(name, std::move(factory)); }
void Unregister(const QString& name) { Table().remove(name); }
bool Has(const QString& name) { return Table().contains(name); }

ObjectDialog* Create(const QString& name)
{
    const Factory f = Table().value(name);
    return f ? f() : nullptr;
}

} // namespace ObjectDialogs
