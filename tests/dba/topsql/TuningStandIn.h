#pragma once
// The demo instance has no tuning package: a package of the user's own by that name stands in
// for it while the object lives, and its task runs as long as a real one on a busy server.
#include "ora/OraDatabase.h"

#include <utility>

class TuningStandIn {
public:
    explicit TuningStandIn(OraDatabasePtr db) : m_db(std::move(db))
    {
        m_db->ExecuteSQL("CREATE OR REPLACE PACKAGE DBMS_SQLTUNE AS\n"
                         "  PROCEDURE DROP_TUNING_TASK(TASK_NAME VARCHAR2);\n"
                         "  FUNCTION CREATE_TUNING_TASK(SQL_ID VARCHAR2, TASK_NAME VARCHAR2) RETURN VARCHAR2;\n"
                         "  PROCEDURE EXECUTE_TUNING_TASK(TASK_NAME VARCHAR2);\n"
                         "  FUNCTION REPORT_TUNING_TASK(TASK_NAME VARCHAR2) RETURN CLOB;\n"
                         "END;");
        m_db->ExecuteSQL("CREATE OR REPLACE PACKAGE BODY DBMS_SQLTUNE AS\n"
                         "  PROCEDURE DROP_TUNING_TASK(TASK_NAME VARCHAR2) IS BEGIN NULL; END;\n"
                         "  FUNCTION CREATE_TUNING_TASK(SQL_ID VARCHAR2, TASK_NAME VARCHAR2) RETURN VARCHAR2 IS\n"
                         "  BEGIN RETURN TASK_NAME; END;\n"
                         "  PROCEDURE EXECUTE_TUNING_TASK(TASK_NAME VARCHAR2) IS\n"
                         "    N NUMBER;\n"
                         "  BEGIN\n"
                         "    SELECT COUNT(*) INTO N FROM EMPLOYEES A, EMPLOYEES B, EMPLOYEES C, EMPLOYEES D,\n"
                         "      EMPLOYEES E, EMPLOYEES F, EMPLOYEES G, EMPLOYEES H;\n"
                         "  END;\n"
                         "  FUNCTION REPORT_TUNING_TASK(TASK_NAME VARCHAR2) RETURN CLOB IS\n"
                         "  BEGIN RETURN 'REPORT OF ' || TASK_NAME; END;\n"
                         "END;");
    }
    ~TuningStandIn() { m_db->ExecuteSQL("DROP PACKAGE DBMS_SQLTUNE"); }
    TuningStandIn(const TuningStandIn&) = delete;
    TuningStandIn& operator=(const TuningStandIn&) = delete;

private:
    OraDatabasePtr m_db;
};
