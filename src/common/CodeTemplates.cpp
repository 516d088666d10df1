#include "common/CodeTemplates.h"

#include <QStringList>

namespace {
struct Template {
    const char* type;
    const char* head;
    const char* tail;
    QStringList lines;
};

struct Snippet {
    const char* name;
    QStringList lines;
};

const QString kCrLf = QStringLiteral("\r\n");
}

QString GetObjectTemplate(const QString& owner, const QString& objectType)
{
    static const Template templates[] = {
        {"PROCEDURE", "CREATE OR REPLACE PROCEDURE ", ".<procedure_name> [(parameter[, parameter]...)]",
         {"IS", "   [local declarations] ", "BEGIN", "   <executable statements>", "[EXCEPTION exception handlers] ", "END;"}},
        {"FUNCTION", "CREATE OR REPLACE FUNCTION ", ".<function_name> [(parameter[, parameter]...)]",
         {"  RETURN <data_type> ", "IS", "  [local declarations] ", "BEGIN", "  <executable statements>", "  [EXCEPTION exception handlers] ", "END;"}},
        {"PACKAGE", "CREATE OR REPLACE PACKAGE ", ".<package_name> IS",
         {"", "  -- Author  : ", "  -- Created : ", "  -- Purpose : ", "", "  -- Public type declarations", "  TYPE <TypeName> IS <Datatype>;", "  ", "  -- Public constant declarations", "  <ConstantName> CONSTANT <Datatype> := <Value>;", "", "  -- Public variable declarations", "  <VariableName> <Datatype>;", "", "  -- Public function and procedure declarations", "  FUNCTION <FunctionName>(<Parameter> <Datatype>) RETURN <Datatype>;", "", "END <package_name>;"}},
        {"PACKAGE BODY", "CREATE OR REPLACE PACKAGE BODY ", ".<Package_Body_Name> IS",
         {"  -- Private type declarations", "  TYPE <TypeName> IS <Datatype>;", "  ", "  -- Private constant declarations", "  <ConstantName> CONSTANT <Datatype> := <Value>;", "", "  -- Private variable declarations", "  <VariableName> <Datatype>;", "", "  -- Function and procedure implementations", "  FUNCTION <FunctionName>(<Parameter> <Datatype>) RETURN <Datatype> IS", "    <LocalVariable> <Datatype>;", "  BEGIN", "    <Statement>;", "    return(<Result>);", "  END;", "", "BEGIN", "  -- Initialization", "  <Statement>;", "END <Package_Body_Name>;"}},
        {"TRIGGER", "CREATE OR REPLACE TRIGGER ", ".<trigger_name>",
         {"{ BEFORE | AFTER | INSTEAD OF }", "{ dml_event_clause ", "| { ddl_event [OR ddl_event]...", "  | database_event [OR database_event]...", "  } ", "  ON { [schema .] SCHEMA | DATABASE }", "}", "[WHEN ( condition ) ] ", "{ pl/sql_block | call_procedure_statement }"}},
        {"TYPE", "CREATE OR REPLACE TYPE ", ".<Type_Name> AS OBJECT ",
         {"(", "  -- Author  :", "  -- Created :", "  -- Purpose :", "  ", "  -- Attributes", "  <Attribute> <Datatype>,", "  ", "  -- Member functions and procedures", "  MEMBER PROCEDURE <ProcedureName>(<Parameter> <Datatype>)", "", ")"}},
        {"TYPE BODY", "CREATE OR REPLACE TYPE BODY ", ".<Type_Body_Name> IS",
         {"  ", "  -- Member procedures and functions", "  MEMBER PROCEDURE <ProcedureName>(<Parameter> <Datatype>) IS", "  BEGIN", "    <Statements>;", "  END;", "  ", "END;"}},
        {"VIEW", "CREATE OR REPLACE VIEW  ", ".<view_name> ",
         {"AS <subquery>"}},
        {"JAVA SOURCE", "CREATE OR REPLACE AND COMPILE JAVA SOURCE NAMED ", ".<java_name> AS ",
         {"PUBLIC CLASS <class_name> ", "{ ", "  public static void entry() ", "  { ", "  } ", "} "}},
    };
    for (const Template& t : templates)
        if (objectType == QLatin1String(t.type))
            return QLatin1String(t.head) + owner.toUpper() + QLatin1String(t.tail) + kCrLf + t.lines.join(kCrLf);
    return QString();
}

QString GetCodeSnippet(const QString& name)
{
    static const Snippet snippets[] = {
        {"Basic Loop",
         {"LOOP", "", "EXIT WHEN <End_Condition>;", "END LOOP;"}},
        {"Explicit Cursor Loop",
         {"OPEN <Cursor_Name>;", "LOOP", "  FETCH <Cursor_Name> INTO <Cursor_Record_Variable>;", "  EXIT WHEN <Cursor_Name>%notfound;", "", "END LOOP;", "", "CLOSE <Cursor_Name>;"}},
        {"Implicit Cursor Loop",
         {"FOR <Cursor_Name> IN (<Select_Statement>)", "LOOP", "  ", "END LOOP;"}},
        {"Integer For Loop",
         {"FOR i in 1..10", "LOOP", " ", "END LOOP;"}},
        {"While Loop",
         {"WHILE <Loop_Condition>", "LOOP", "  ", "END LOOP;"}},
        {"If-Then",
         {"IF condition THEN", "   sequence_of_statements", "END IF;"}},
        {"If-Then-Else",
         {"IF condition THEN", "   sequence_of_statements1", "ELSE", "   sequence_of_statements2", "END IF;"}},
        {"If-Then-Elseif",
         {"IF condition1 THEN", "   sequence_of_statements1", "ELSIF condition2 THEN", "   sequence_of_statements2", "ELSE", "   sequence_of_statements3", "END IF;"}},
        {"Case",
         {"CASE <variable>", "   WHEN <value1> THEN sequence_of_statements1;", "   WHEN <value2> THEN sequence_of_statements2;", "   ...", "   WHEN <valueN> THEN sequence_of_statementsN;", "   [ELSE sequence_of_statementsN+1;]", "END CASE;"}},
        {"Case-Search",
         {"CASE", "   WHEN search_condition1 THEN sequence_of_statements1;", "   WHEN search_condition2 THEN sequence_of_statements2;", "   ...", "   WHEN search_conditionN THEN sequence_of_statementsN;", "  [ELSE sequence_of_statementsN+1;]", "END CASE;"}},
    };
    for (const Snippet& s : snippets)
        if (name == QLatin1String(s.name))
            return s.lines.join(kCrLf);
    return QString();
}
