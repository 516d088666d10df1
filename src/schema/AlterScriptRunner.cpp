#include "schema/AlterScriptRunner.h"

namespace {
// Only blanks: line breaks and tabs stay.
QString TrimBlanks(const QString& s)
{
    int from = 0, to = int(s.size());
    while (from < to && s[from] == u' ')
        ++from;
    while (to > from && s[to - 1] == u' ')
        --to;
    return s.mid(from, to - from);
}
} // namespace

QString AlterScriptRunner::AsSent(const QString& statement)
{
    if (statement.left(5).toUpper() == QLatin1String("BEGIN") && statement.right(3).toUpper() == QLatin1String("END"))
        return statement + u';';
    return statement;
}

AlterScriptRunner::Marks AlterScriptRunner::ExecuteResultMarks()
{
    return Marks{QStringLiteral("\r\n<EXECUTE>\r\n"), QStringLiteral("\r\n<RESULT>\r\n")};
}

AlterScriptRunner::Marks AlterScriptRunner::LogMarks()
{
    return Marks{QStringLiteral("\r\nSQL>"), QStringLiteral("\r\n")};
}

QStringList AlterScriptRunner::Pieces(const QString& script)
{
    return script.split(QStringLiteral(";\r\n"));
}

AlterScriptRunner::Result AlterScriptRunner::Run(const QStringList& statements, const Executor& execute, const Progress& progress)
{
    return Run(statements, execute, progress, LogMarks());
}

AlterScriptRunner::Result AlterScriptRunner::Run(const QStringList& statements, const Executor& execute, const Progress& progress,
                                                 const Marks& marks)
{
    return Run(statements, execute, progress, marks, Policy());
}

AlterScriptRunner::Result AlterScriptRunner::Run(const QStringList& statements, const Executor& execute, const Progress& progress,
                                                 const Marks& marks, const Policy& policy)
{
    Result r;
    const auto endEarly = [&](int from) {
        if (!policy.listNotRun)
            return;
        QString left;
        for (int j = from; j < statements.size(); ++j) {
            const QString piece = TrimBlanks(statements[j]);
            if (!piece.isEmpty() && piece != QLatin1String("\r\n"))
                left += QStringLiteral("Not run: ") + piece + QStringLiteral("\r\n");
        }
        if (left.isEmpty())
            return;
        r.log += QStringLiteral("\r\n") + left;
        if (progress)
            progress(r.log);
    };
    for (int i = 0; i < statements.size(); ++i) {
        const QString piece = TrimBlanks(statements[i]);
        if (piece.isEmpty() || piece == QLatin1String("\r\n"))
            continue;
        if (policy.stopRequested && policy.stopRequested()) {
            r.stopped = true;
            endEarly(i);
            return r;
        }
        r.log += marks.statement + (policy.shown ? policy.shown(piece) : piece);
        if (progress)
            progress(r.log);
        const QString error = execute(AsSent(piece));
        if (!error.isEmpty()) {
            r.log += marks.outcome + error + QStringLiteral("\r\n");
            if (policy.afterFailure)
                r.log += policy.afterFailure(piece, error);
            if (r.failedAt < 0) {
                r.failedAt = i;
                r.error = error;
            }
            ++r.failures;
            if (progress)
                progress(r.log);
            if (!policy.goOn) {
                endEarly(i + 1);
                return r;
            }
            continue;
        }
        r.log += marks.outcome + QStringLiteral("Command executed successfully\r\n");
        ++r.ran;
        if (progress)
            progress(r.log);
    }
    return r;
}
