#pragma once

#include "ora/embedded/plsql/PlsqlErrors.h"
#include "ora/embedded/plsql/PlsqlScalars.h"
#include "ora/embedded/plsql/PlsqlStandard.h"

#include <optional>

class PlsqlHost;

// The supplied packages' subprograms the engine runs itself: DBMS_OUTPUT's buffer of the
// session, DBMS_APPLICATION_INFO's module and action (V$SESSION), DBMS_METADATA's session
// transform parameters, and DBMS_STANDARD's RAISE_APPLICATION_ERROR.
class PlsqlPackages {
public:
    struct Context {
        PlsqlHost& host;
        const PlsqlScalars::Formats& formats;
        const PlsqlException* handling = nullptr; // what a handler of the caller is handling
        int arrayLimit = 0;                        // the room of a host array an OUT table is bound to
    };
    // args: one for each of the routine's parameters; OUT and IN OUT ones take their values.
    static void Call(PlsqlStandard::Native native, QVector<std::optional<PlsqlValue>>& args, const Context& c);
};
