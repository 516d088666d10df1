#pragma once

#include <QString>

// The server side of the breakpoint list: DBMS_DEBUG calls that raise on a failure.
class DebugBreakpointServer {
public:
    virtual ~DebugBreakpointServer() = default;
    // The breakpoint number, 0 when DBMS_DEBUG refused it (message gets its status text).
    virtual int SetBreakpoint(const QString& owner, const QString& name, const QString& unitType, const QString& line,
                              QString* message) = 0;
    virtual void DeleteBreakpoint(const QString& bp) = 0;
    virtual void DisableBreakpoint(const QString& bp) = 0;
    virtual void EnableBreakpoint(const QString& bp) = 0;
};
