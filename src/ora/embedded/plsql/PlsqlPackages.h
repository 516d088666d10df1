#pragma once

#include "ora/embedded/plsql/PlsqlErrors.h"
#include "ora/embedded/plsql/PlsqlScalars.h"
#include "ora/embedded/plsql/PlsqlStandard.h"

#include <optional>

class PlsqlHost;

// The supplied packages' subprograms the engine runs itself: DBMS_OUTPUT's buffer of the
// session, DBMS_APPLICATION_INFO's module, action and client information (V$SESSION), DBMS_METADATA's session
// transform parameters, DBMS_STANDARD's RAISE_APPLICATION_ERROR, DBMS_UTILITY's error and
// call stacks and clock, DBMS_SESSION's and DBMS_LOCK's SLEEP, DBMS_STATS, and DBMS_LOB's
// writers of temporary LOBs.
class PlsqlPackages {
public:
    struct Context {
        PlsqlHost& host;
        const PlsqlScalars::Formats& formats;
        const PlsqlException* handling = nullptr; // what a handler of the caller is handling
        int arrayLimit = 0;                        // the room of a host array an OUT table is bound to
        QString backtrace;                         // where the exception handled came from, "ORA-06512: ..." lines
        QString callStack;                         // DBMS_UTILITY's text of the calls running
        bool binaryLob = false;                    // DBMS_LOB's overload for a BLOB
    };
    // args: one for each of the routine's parameters; OUT and IN OUT ones take their values.
    // Returns a function's value.
    static PlsqlValue Call(PlsqlStandard::Native native, QVector<std::optional<PlsqlValue>>& args, const Context& c);
};
