#include "common/SqlTuningAdvisor.h"

#include "common/FieldText.h"
#include "common/ServerOutput.h"
#include "ora/OraCall.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypes.h"

namespace {
const QString kBuffer = QStringLiteral("1000000");

QString Describe(const std::exception& e)
{
    if (const auto* o = dynamic_cast<const OraError*>(&e))
        return o->Description();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

QString SqlTuningAdvisor::PrepareStatement(const QString& text)
{
    QString s = text;
    while (!s.isEmpty() && (s.endsWith(QLatin1Char('\r')) || s.endsWith(QLatin1Char('\n'))))
        s.chop(1);
    int from = 0, to = int(s.size());
    while (from < to && s.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && s.at(to - 1) == QLatin1Char(' '))
        --to;
    return s.mid(from, to - from);
}

QString SqlTuningAdvisor::TaskName()
{
    return QStringLiteral("'Trelvic_Adv_Task_' || SYS_CONTEXT('USERENV', 'SID')");
}

QString SqlTuningAdvisor::DropBlock()
{
    return QStringLiteral("BEGIN  DBMS_SQLTUNE.drop_tuning_task (") + TaskName() + QStringLiteral("); end;");
}

QString SqlTuningAdvisor::CreateBlock()
{
    return QStringLiteral("DECLARE\r\n  my_task_name VARCHAR2(20);\r\nBEGIN\r\n"
                          "  :rtn := DBMS_SQLTUNE.CREATE_TUNING_TASK(sql_text => :sql_text, task_name => ")
        + TaskName() + QStringLiteral(");\r\nEND;");
}

QString SqlTuningAdvisor::SqlIdLookup()
{
    return QStringLiteral("select t.sql_id  from   v$sqlarea t  where t.address = :sadd");
}

QString SqlTuningAdvisor::CreateForSqlIdBlock()
{
    return QStringLiteral("declare rtn varchar2(20); begin  :rtn :=  dbms_sqltune.create_tuning_task(sql_id=>:sql_id, task_name=>")
           + TaskName() + QStringLiteral("); end;");
}

QString SqlTuningAdvisor::ExecuteBlock()
{
    return QStringLiteral("begin  dbms_sqltune.execute_tuning_task(:rtn); end;");
}

QString SqlTuningAdvisor::ReportBlock()
{
    // Pieces of 100 characters, one output line each; the buffer is made unlimited for
    // the report so that a long one is never cut.
    return QStringLiteral("DECLARE\r\n"
                          "  PROCEDURE show_message (p_msg_in IN CLOB) IS\r\n"
                          "    l_pos INTEGER := 1;\r\n"
                          "  BEGIN\r\n"
                          "    WHILE l_pos <= NVL(DBMS_LOB.GETLENGTH(p_msg_in), 0) LOOP\r\n"
                          "      DBMS_OUTPUT.PUT_LINE(DBMS_LOB.SUBSTR(p_msg_in, 100, l_pos));\r\n"
                          "      l_pos := l_pos + 100;\r\n"
                          "    END LOOP;\r\n"
                          "  END;\r\n"
                          "BEGIN\r\n"
                          "  DBMS_OUTPUT.ENABLE(buffer_size => NULL);\r\n"
                          "  show_message(DBMS_SQLTUNE.REPORT_TUNING_TASK(:rtn));\r\n"
                          "END;");
}

QString SqlTuningAdvisor::GetLineBlock() { return QStringLiteral("BEGIN DBMS_OUTPUT.GET_LINE(:buffer, :status);  END; "); }

QString SqlTuningAdvisor::FetchReport(const OraDatabasePtr& db, OraCall& task, const OutputSwitch& output)
{
    const bool wasOn = output.isOn && output.isOn();
    if (output.set)
        output.set(true, kBuffer);
    // The advisor runs on a worker beside other jobs of the database: its binds are its own.
    task.SetSql(ReportBlock());
    db->ExecuteSQL(task);
    QString report;
    qint64 status = 0;
    OraCall line(GetLineBlock());
    do {
        line.Bind(QStringLiteral("status"), OraValue(qint64(0)), OraParamDir::Output, OraType::Number);
        line.Bind(QStringLiteral("buffer"), OraValue(qint64(0)), OraParamDir::Output, OraType::Varchar2);
        db->ExecuteSQL(line);
        const OraValue text = line.Value(QStringLiteral("buffer"));
        if (!text.IsNull())
            report += text.ToString();
        bool ok = false;
        status = line.Value(QStringLiteral("status")).ToInt64(&ok);
        if (!ok)
            status = 1;
    } while (status == 0);
    if (output.lineBreakAtEnd)
        report += QStringLiteral("\r\n");
    report.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    report.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // The report block left the buffer unlimited: back to what the window remembers, or off.
    if (output.set) {
        try {
            output.set(wasOn, wasOn ? QString() : kBuffer);
        } catch (const std::exception&) {
            // the report is read; only the switch back failed
        }
    }
    return report;
}

QString SqlTuningAdvisor::Run(const OraDatabasePtr& db, const QString& statement, const OutputSwitch& output,
                              const std::function<void(const QString&)>& reportFailure)
{
    if (statement.trimmed().isEmpty() || !db)
        return QString();
    return RunTask(db, CreateBlock(), QStringLiteral("sql_text"), statement, output, reportFailure);
}

QString SqlTuningAdvisor::RunForCached(const OraDatabasePtr& db, const QString& address, QString& sqlId,
                                       const OutputSwitch& output, const std::function<void(const QString&)>& reportFailure)
{
    if (!db || (address.isEmpty() && sqlId.isEmpty()))
        return QString();
    if (sqlId.isEmpty()) {
        try {
            OraCall lookup(SqlIdLookup(), {{QStringLiteral("sadd"), OraValue(address)}});
            OraDynasetPtr dyn = db->CreateDynaset(lookup, OraDyn::NoBlankStrip);
            if (!dyn->IsEOF())
                sqlId = GetFieldText(*dyn, 0);
        } catch (const std::exception& e) {
            // a server failure raises with the server's text
            return Describe(e);
        }
    }
    return RunTask(db, CreateForSqlIdBlock(), QStringLiteral("sql_id"), sqlId, output, reportFailure);
}

SqlTuningAdvisor::OutputSwitch SqlTuningAdvisor::PlainSwitch(const OraDatabasePtr& db)
{
    OutputSwitch s;
    s.isOn = [] { return false; };
    s.set = [db](bool on, const QString& buffer) {
        if (on)
            EnableServerOutput(db, buffer);
        else
            DisableServerOutput(db);
    };
    return s;
}

SqlTuningAdvisor::OutputSwitch SqlTuningAdvisor::TabSwitch(const OraDatabasePtr& db)
{
    OutputSwitch s;
    s.isOn = [] { return true; };
    s.set = [db](bool on, const QString&) {
        if (on)
            EnableServerOutput(db, QStringLiteral("10000000"));
        else
            DisableServerOutput(db);
    };
    s.lineBreakAtEnd = true;
    return s;
}

QString SqlTuningAdvisor::RunTask(const OraDatabasePtr& db, const QString& createBlock, const QString& bind,
                                  const QString& value, const OutputSwitch& output,
                                  const std::function<void(const QString&)>& reportFailure)
{
    // One call through the run: the task's name comes back in :rtn and goes on to the next blocks.
    OraCall task(createBlock);
    QString failure;
    bool failed = false;
    const auto calls = [&] {
        try {
            OraCall drop(DropBlock());
            db->ExecuteSQL(drop);
        } catch (const std::exception&) {
            // no task yet: nothing to drop
        }
        try {
            task.Bind(bind, OraValue(value), OraParamDir::Input);
            task.Bind(QStringLiteral("rtn"), OraValue(qint64(0)), OraParamDir::InputOutput);
            db->ExecuteSQL(task);
            task.SetSql(ExecuteBlock());
            db->ExecuteSQL(task);
        } catch (const std::exception& e) {
            failed = true;
            failure = Describe(e);
        }
    };
    if (output.runLong)
        output.runLong(calls);
    else
        calls();
    if (failed)
        return failure;
    try {
        return FetchReport(db, task, output);
    } catch (const std::exception& e) {
        if (reportFailure)
            reportFailure(Describe(e));
        return QString();
    }
}
