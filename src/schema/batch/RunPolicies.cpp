#include "schema/batch/RunPolicies.h"

AlterScriptRunner::Policy RunPolicies::Batch()
{
    AlterScriptRunner::Policy p;
    p.listNotRun = true;
    return p;
}

AlterScriptRunner::Policy RunPolicies::Assign()
{
    AlterScriptRunner::Policy p;
    p.goOn = true;
    return p;
}

AlterScriptRunner::Policy RunPolicies::Execute(const QString& sessionUser, ErrorRows rows)
{
    AlterScriptRunner::Policy p;
    p.goOn = true;
    p.afterFailure = [sessionUser, rows](const QString& statement, const QString&) {
        if (!rows || !CompileErrorTarget::Wanted(statement))
            return QString();
        const CompileErrorTarget unit = CompileErrorTarget::Parse(statement, sessionUser);
        QString lines = ErrorLines(rows(unit, unit.type));
        if (unit.type == QLatin1String("PACKAGE"))
            lines += ErrorLines(rows(unit, QStringLiteral("PACKAGE BODY")));
        return lines;
    };
    return p;
}

QString RunPolicies::ErrorLines(const QVector<QStringList>& rows)
{
    QString lines;
    for (const QStringList& row : rows)
        lines += QStringLiteral("Line (") + row.value(0) + QStringLiteral(") ") + row.value(1) + QStringLiteral("\r\n");
    return lines;
}
