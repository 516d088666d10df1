#include "common/BindParameters.h"

#include "ora/OraDatabase.h"

#include <QCoreApplication>

#include <exception>

void RemoveAllParameters(const OraDatabasePtr& db) { RemoveParametersNotIn(db, {}); }

void ClearParameters(const OraDatabasePtr& db)
{
    RemoveAllParameters(db);
    QCoreApplication::processEvents();
}

QStringList ParameterNames(const OraDatabasePtr& db)
{
    QStringList out;
    if (!db)
        return out;
    OraParameters& params = db->Parameters();
    for (int i = 0; i < params.Count(); ++i)
        out << params[i].Name();
    return out;
}

void RemoveParametersNotIn(const OraDatabasePtr& db, const QStringList& keep)
{
    if (!db)
        return;
    OraParameters& params = db->Parameters();
    for (int n = params.Count(); n != 0; --n) {
        try {
            if (!keep.contains(params[n - 1].Name(), Qt::CaseInsensitive))
                params.Remove(n - 1);
        } catch (const std::exception&) {
        }
    }
}

OraParameter& RebindParameter(const OraDatabasePtr& db, const QString& name, const OraValue& value, int direction,
                              int serverType)
{
    db->Parameters().Remove(name);
    return db->Parameters().Add(name, value, direction, serverType);
}
