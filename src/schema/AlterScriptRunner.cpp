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

AlterScriptRunner::Result AlterScriptRunner::Run(const QStringList& statements, const Executor& execute, const Progress& progress)
{
    return Run(statements, execute, progress, Marks{QStringLiteral("\r\nSQL>"), QStringLiteral("\r\n")});
}

AlterScriptRunner::Result AlterScriptRunner::Run(const QStringList& statements, const Executor& execute, const Progress& progress,
                                                 const Marks& marks)
{
    Result r;
    for (int i = 0; i < statements.size(); ++i) {
        const QString piece = TrimBlanks(statements[i]);
        if (piece.isEmpty() || piece == QLatin1String("\r\n"))
            continue;
        r.log += marks.statement + piece;
        if (progress)
            progress(r.log);
        const QString error = execute(AsSent(piece));
        if (!error.isEmpty()) {
            r.log += marks.outcome + error + QStringLiteral("\r\n");
            r.failedAt = i;
            r.error = error;
            if (progress)
                progress(r.log);
            return r;
        }
        r.log += marks.outcome + QStringLiteral("Command executed successfully\r\n");
        ++r.ran;
        if (progress)
            progress(r.log);
    }
    return r;
}
