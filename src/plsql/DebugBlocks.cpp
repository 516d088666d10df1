#include "plsql/DebugBlocks.h"

#include "ora/core/SqlQuote.h"

QString DebugBlocks::Synchronize()
{
    return QStringLiteral(
        "declare  runinfo dbms_debug.runtime_info; ret binary_integer; v_err varchar2(100); msg varchar2(100); "
        "begin  ret := dbms_debug.synchronize(runinfo, 0); "
        "  if ret = dbms_debug.success then :msg := 'Synchronize success'; "
        "  elsif ret = dbms_debug.error_timeout then :msg := 'Error:  synchronize: error_timeout'; "
        "  elsif ret = dbms_debug.error_communication then :msg := 'Error:  synchronize: error_communication'; "
        "  else :msg := 'Error:  synchronize: general error'; "
        "  end if; "
        "end;");
}

QString DebugBlocks::Continue()
{
    return QStringLiteral(
        "declare  owner varchar2(100); pname varchar2(100); line varchar2(100); msg varchar2(100); "
        "ret binary_integer; runinfo dbms_debug.runtime_info; "
        "begin  ret := dbms_debug.continue(runinfo, :break_flags, "
        "dbms_debug.info_getlineinfo + dbms_debug.info_getbreakpoint + dbms_debug.info_getstackdepth + "
        "dbms_debug.info_getoerinfo); "
        "  if ret = dbms_debug.success then "
        "    :msg := 'success'; :owner := runinfo.program.owner; :pname := runinfo.program.name; "
        ":line := runinfo.line#; "
        "  elsif ret = dbms_debug.error_timeout then :msg := 'Error: Error_timeout'; "
        "  elsif ret = dbms_debug.error_communication then :msg := 'Error: Error_communication'; "
        "  else :msg := 'Error: General error'; "
        "  end if; "
        "end;");
}

QString DebugBlocks::SetBreakpoint()
{
    return QStringLiteral("declare   ") + QStringLiteral(" proginfo dbms_debug.program_info; ")
        + QStringLiteral("     bp      binary_integer;     ret    binary_integer; msg varchar2(100); ")
        + QStringLiteral(" begin ") + QStringLiteral(" proginfo.namespace      := null; ")
        + QStringLiteral(" if :ptype = 0  then proginfo.namespace := dbms_debug.namespace_cursor; end  if; ")
        + QStringLiteral(" if :ptype = 1  then proginfo.namespace := dbms_debug.namespace_pkgspec_or_toplevel; end  if;  ")
        + QStringLiteral(" if :ptype = 2  then proginfo.namespace := dbms_debug.namespace_pkg_body; end  if;  ")
        + QStringLiteral(" if :ptype = 3  then proginfo.namespace := dbms_debug.namespace_trigger; end  if;  ")
        + QStringLiteral("     proginfo.name           := :pname; ")
        + QStringLiteral("     proginfo.owner          := :powner; ")
        + QStringLiteral("    ret :=  dbms_debug.set_breakpoint(proginfo,:p_line,:bp); ")
        + QStringLiteral("     if ret = dbms_debug.success then  ") + QStringLiteral("       :msg := 'success ' || :bp; ")
        + QStringLiteral("     elsif ret = dbms_debug.error_illegal_line then ")
        + QStringLiteral("       :msg := ' Error: Error Illegal Line'; ")
        + QStringLiteral("     elsif ret = dbms_debug.error_bad_handle then ")
        + QStringLiteral("       :msg := ' Error: Error Bad Handle'; ") + QStringLiteral("     else ")
        + QStringLiteral("       :msg := 'Error: Unknown error (' || ret || ')'; ") + QStringLiteral("     end if; ")
        + QStringLiteral(" end; ");
}

static QString BreakpointCall(const char* call)
{
    return QStringLiteral("declare ret binary_integer ; b binary_integer; begin  b := :bp;  ret := dbms_debug.")
        + QLatin1String(call) + QStringLiteral("(b); end;");
}

QString DebugBlocks::DeleteBreakpoint() { return BreakpointCall("delete_breakpoint"); }
QString DebugBlocks::DisableBreakpoint() { return BreakpointCall("disable_breakpoint"); }
QString DebugBlocks::EnableBreakpoint() { return BreakpointCall("enable_breakpoint"); }

QString DebugBlocks::WatchValue()
{
    return QStringLiteral(
               "declare     val   varchar2(4000); frame number; msg varchar2(100) ; ret    binary_integer; begin  "
               "frame:=0; :ret:= dbms_debug.get_value(:name, frame, :val, null); ")
        + QStringLiteral("    if :ret = dbms_debug.success then ") + QStringLiteral("      :msg :='success'; ")
        + QStringLiteral("    elsif :ret = dbms_debug.error_bogus_frame then ")
        + QStringLiteral("      :msg :='Error: Frame does not exist'; ")
        + QStringLiteral("    elsif :ret = dbms_debug.error_no_debug_info then ")
        + QStringLiteral("      :msg :='Error: Entrypoint has no debug info'; ")
        + QStringLiteral("    elsif :ret = dbms_debug.error_no_such_object then ")
        + QStringLiteral("      :msg :='Error: Variable ' || :name || ' does not exist in in frame ' || frame; ")
        + QStringLiteral("    elsif :ret = dbms_debug.error_unknown_type then ")
        + QStringLiteral("      :msg :='Error: The type information in the debug information is illegible'; ")
        + QStringLiteral("    elsif :ret = dbms_debug.error_nullvalue then ")
        + QStringLiteral("      :msg :='Error: ' || :name || ' = NULL'; ")
        + QStringLiteral("    elsif :ret = dbms_debug.error_indexed_table then ")
        + QStringLiteral("      :msg :='Error:  print_var: The object is a table, but no index was provided.'; ")
        + QStringLiteral("    else ") + QStringLiteral("      :msg :='Error: Unknown error'; ")
        + QStringLiteral("    end if; ") + QStringLiteral(" end;");
}

QString DebugBlocks::CallStack()
{
    // The walk stops after the frames the bind arrays hold, so a deep recursion still
    // shows its first (oldest) frames instead of failing.
    return QStringLiteral("    declare ") + QStringLiteral("     type VCHAR2ARRAY  IS VARRAY(101) OF VARCHAR2(100); ")
        + QStringLiteral("     type NUMARRAY  IS VARRAY(101) OF NUMBER  ; ") + QStringLiteral("     pnames VCHAR2ARRAY ;   ")
        + QStringLiteral("     powners VCHAR2ARRAY ;  ") + QStringLiteral("     plines NUMARRAY;     ")
        + QStringLiteral("     pstatus VCHAR2ARRAY; ") + QStringLiteral("     pkgs dbms_debug.backtrace_table; ")
        + QStringLiteral("     aSize number; i    number;      cnt number; ") + QStringLiteral("     begin ")
        + QStringLiteral("        dbms_debug.print_backtrace(pkgs); ") + QStringLiteral("        cnt := 0; ")
        + QStringLiteral("        i := pkgs.first(); ")
        + QStringLiteral("        while i is not null and cnt < %1 loop ").arg(StackFrames)
        + QStringLiteral("          cnt := cnt + 1; ") + QStringLiteral("          :pnames(cnt) :=  pkgs(i).name; ")
        + QStringLiteral("          :powners(cnt) :=  pkgs(i).owner; ")
        + QStringLiteral("          :plines(cnt) :=  pkgs(i).line#; ") + QStringLiteral("        begin ")
        + QStringLiteral("         select substr(text,1, 99) into  :pstatus(cnt)  from all_source where "
                         "owner=pkgs(i).owner and name=pkgs(i).name and line = pkgs(i).line# and type <> 'PACKAGE' ; ")
        + QStringLiteral("        exception ") + QStringLiteral("            WHEN OTHERS THEN  :pstatus(cnt) := null; ")
        + QStringLiteral("        end; ") + QStringLiteral("           i := pkgs.next(i); ")
        + QStringLiteral("        end loop; ") + QStringLiteral("        :aSize := cnt; ") + QStringLiteral("     end; ");
}

QString DebugBlocks::SourceQuery()
{
    return QStringLiteral("SELECT  LINE, 'CREATE OR REPLACE ' , TEXT, TYPE FROM all_SOURCE WHERE LINE = 1 ")
        + QStringLiteral(" and owner=:owner and name = :name  and type  <> 'PACKAGE'   ")
        + QStringLiteral(" Union SELECT LINE ,'', TEXT, TYPE  FROM all_SOURCE WHERE  LINE > 1 ")
        + QStringLiteral(" and owner=:owner and name = :name   and type  <> 'PACKAGE'    ")
        + QStringLiteral(" Union SELECT  999999 ,'', '' , TYPE FROM all_SOURCE WHERE LINE = 1 ")
        + QStringLiteral(" and owner=:owner and name = :name   and type  <> 'PACKAGE'   ") + QStringLiteral(" ORDER BY 1");
}

int DebugBlocks::NamespaceCode(const QString& unitType)
{
    if (unitType == QLatin1String("FUNCTION") || unitType == QLatin1String("PROCEDURE"))
        return 1;
    // Type bodies live in the body namespace as package bodies do.
    if (unitType == QLatin1String("PACKAGE BODY") || unitType == QLatin1String("TYPE BODY"))
        return 2;
    if (unitType == QLatin1String("TRIGGER"))
        return 3;
    return 0;
}

QString DebugBlocks::CompileStatement(const QString& type, const QString& owner, const QString& name, bool withDebug,
                                      QString* message)
{
    const QString unit = SqlQuote::Name(owner) + QLatin1Char('.') + SqlQuote::Name(name);
    const QString shown = owner + QLatin1Char('.') + name;
    if (type == QLatin1String("FUNCTION") || type == QLatin1String("PROCEDURE")) {
        if (message)
            *message = withDebug ? QStringLiteral("Debug Information Added:") + shown
                                 : QStringLiteral("Compile Successfully: ") + shown;
        return QStringLiteral("ALTER ") + type + QLatin1Char(' ') + unit
            + (withDebug ? QStringLiteral(" COMPILE DEBUG ") : QStringLiteral(" COMPILE "));
    }
    if (type == QLatin1String("PACKAGE")) {
        if (message)
            *message = QStringLiteral("Compile Successfully: ") + shown;
        return QStringLiteral("ALTER PACKAGE ") + unit
            + (withDebug ? QStringLiteral(" COMPILE DEBUG PACKAGE") : QStringLiteral(" COMPILE PACKAGE"));
    }
    return QString();
}
