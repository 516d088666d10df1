#pragma once

#include "ora/OraPtr.h"

#include <QString>
#include <QStringList>

// Empties the database object's bind parameters, last first, going on past any failure;
// then yields to the event loop once.
void ClearParameters(const OraDatabasePtr& db);
// The same without the yield.
void RemoveAllParameters(const OraDatabasePtr& db);
// The names in the collection, in its order; none without a database object.
QStringList ParameterNames(const OraDatabasePtr& db);
// Removes every parameter whose name is not in keep (compared without case, as binds are).
void RemoveParametersNotIn(const OraDatabasePtr& db, const QStringList& keep);
// Removes a parameter of that name (a missing one is no error) and adds it anew.
class OraParameter;
class OraValue;
OraParameter& RebindParameter(const OraDatabasePtr& db, const QString& name, const OraValue& value, int direction,
                              int serverType = 1);
