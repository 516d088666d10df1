#pragma once

#include <QString>
#include <QStringList>

// The PL/SQL the debugger sends to DBMS_DEBUG on its own session, and the statements it
// sends for the units it shows and compiles. Binds are named as the blocks use them.
class DebugBlocks {
public:
    enum BreakFlags {
        BreakAnyCall = 12,
        BreakNextLine = 32,
        BreakAnyReturn = 512,
        BreakToBreakpoint = 0,
        AbortExecution = 8192,
    };

    // On the target session, in this order, before the script starts.
    static QString TargetDebugSetting() { return QStringLiteral("alter session set plsql_debug=true"); }
    static QString TargetInitialize() { return QStringLiteral("select  dbms_debug.initialize from dual"); }
    static QString TargetDebugOn() { return QStringLiteral("begin dbms_debug.debug_on; end; "); }

    // :debug_session_id
    static QString Attach() { return QStringLiteral("begin  dbms_debug.attach_session(:debug_session_id);  end;"); }
    // :msg
    static QString Synchronize();
    // The status the synchronize block sets when the target stopped for the debugger.
    static QString SynchronizeSuccess() { return QStringLiteral("Synchronize success"); }
    // :break_flags in; :msg, :owner, :pname, :line out
    static QString Continue();
    // :p_line, :powner, :pname, :ptype in; :msg, :bp out
    static QString SetBreakpoint();
    // :bp in
    static QString DeleteBreakpoint();
    static QString DisableBreakpoint();
    static QString EnableBreakpoint();
    // :name in; :val, :ret, :msg out
    static QString WatchValue();
    // :aSize out; :pnames, :powners, :pstatus, :plines output arrays
    static QString CallStack();
    static constexpr int StackFrames = 100;
    static constexpr int StackNameSize = 128; // the server's identifier length
    static constexpr int StackTextSize = 99;  // the line text the block selects

    // The unit's source rows (LINE, prefix, TEXT, TYPE) for :owner and :name.
    static QString SourceQuery();

    // The DBMS_DEBUG namespace code of a unit type.
    static int NamespaceCode(const QString& unitType);

    // A debug or plain compile of a unit, owner and name written as quoted identifiers;
    // empty for a type that is not compiled from here. message gets the success text.
    static QString CompileStatement(const QString& type, const QString& owner, const QString& name, bool withDebug,
                                    QString* message);
};
