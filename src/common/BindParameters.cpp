#include "common/BindParameters.h"

#include "ora/OraDatabase.h"

#include <QCoreApplication>

#include <exception>

void RemoveAllParameters(const OraDatabasePtr& db)
{
    if (!db)
        return;
    OraParameters& params = db->Parameters();
    for (int n = params.Count(); n != 0; --n) {
        try {
            params.Remove(n - 1);
        } catch (const std::exception&) {
        }
    }
}

void ClearParameters(const OraDatabasePtr& db)
{
    RemoveAllParameters(db);
    QCoreApplication::processEvents();
}

OraParameter& RebindParameter(const OraDatabasePtr& db, const QString& name, const OraValue& value, int direction,
                              int serverType)
{
    db->Parameters().Remove(name);
    return db->Parameters().Add(name, value, direction, serverType);
}
