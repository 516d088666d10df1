#include "sql/engine/StatementKind.h"

#include "common/SqlScan.h"
#include "common/TextTrim.h"
#include "sql/engine/ScriptSplitter.h"
#include "sql/engine/StatementText.h"

StatementAction StatementKind::Classify(const QString& trimmed, const QString& commandWord)
{
    const QString w = commandWord.toUpper();
    if (w.isEmpty())
        return StatementAction::Nothing;
    if (w == QLatin1String("DESC") || w == QLatin1String("DESCRIBE"))
        return StatementAction::Describe;
    // WITH queries and queries in parentheses show rows like SELECT.
    if (w == QLatin1String("SELECT") || w == QLatin1String("WITH") || w.startsWith(QLatin1Char('(')) ||
        trimmed.startsWith(QLatin1Char('(')))
        return StatementAction::Query;
    if (w == QLatin1String("CONNECT") || w == QLatin1String("CONN"))
        return StatementAction::Connect;
    if (w == QLatin1String("EXEC") || w == QLatin1String("EXECUTE"))
        return StatementAction::Exec;
    if (w == QLatin1String("COMMIT") || w == QLatin1String("ROLLBACK")) {
        const QString up = trimmed.toUpper();
        if (up == QLatin1String("COMMIT"))
            return StatementAction::Commit;
        if (up == QLatin1String("ROLLBACK"))
            return StatementAction::Rollback;
        if (w == QLatin1String("ROLLBACK")) {
            int pos = 1;
            int end = 0;
            GetNextWord(up, pos, end);
            QString next = StripTrailingSemicolon(GetNextWord(up, end, end));
            if (next == QLatin1String("WORK"))
                next = GetNextWord(up, end, end);
            if (next == QLatin1String("TO"))
                return StatementAction::Savepoint;
        }
        return StatementAction::EndTransaction;
    }
    if (w.startsWith(QLatin1String("BEGIN")) || w.startsWith(QLatin1String("DECLARE")))
        return StatementAction::PlsqlBlock;
    if (w.startsWith(QLatin1String("CREATE")))
        return ScriptSplitter::IsCodeUnitStatement(trimmed) ? StatementAction::CreateCodeUnit
                                                             : StatementAction::CreateOther;
    return StatementAction::Plain;
}

bool StatementKind::SendsWithLf(StatementAction action)
{
    return action == StatementAction::PlsqlBlock || action == StatementAction::CreateCodeUnit ||
           action == StatementAction::CreateOther;
}

QString StatementKind::TextToSend(StatementAction action, const QString& working, const QString& commandWord)
{
    auto lf = [](QString s) { return s.replace(QLatin1String("\r\n"), QLatin1String("\n")); };
    switch (action) {
    case StatementAction::PlsqlBlock:
    case StatementAction::CreateCodeUnit:
        return lf(working);
    case StatementAction::CreateOther:
        return lf(StripTrailingSemicolon(working));
    case StatementAction::Query:
    case StatementAction::Plain:
    case StatementAction::EndTransaction:
    case StatementAction::Savepoint:
        return StripTrailingSemicolon(working);
    case StatementAction::Exec: {
        const QString up = working.toUpper();
        const QString word = commandWord.toUpper();
        const int p = int(up.indexOf(word)) + 1; // 1-based
        const int keep = int(working.size()) - (p + int(word.size()));
        const QString arg = keep > 0 ? TrimAll(working.right(keep)) : QString();
        if (arg.isEmpty())
            return QString();
        return QStringLiteral("BEGIN ") + StripTrailingSemicolon(TrimAll(arg)) + QStringLiteral("; END;");
    }
    default:
        return working;
    }
}
