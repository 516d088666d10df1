#pragma once

#include "ora/embedded/plsql/PlsqlRuntime.h"

// What the runtime does for object types: a constructor (the default one, or the user's run
// over a new object), the body a member method runs for its SELF (a subtype's OVERRIDING one),
// and the refusal of what the instance cannot run as written.
class PlsqlObjectCalls {
public:
    static PlsqlValue NewObject(PlsqlRuntime& rt, const PlsqlTree::Expr& e, PlsqlFrame& f);
    static std::pair<PlsqlUnitPtr, PlsqlRoutinePtr> Dispatch(PlsqlRuntime& rt, const PlsqlRoutine& r, const PlsqlValue& self);
    // ORA-03001 for a routine with PRAGMA AUTONOMOUS_TRANSACTION.
    static void Refuse(const PlsqlRoutine& r);
};
