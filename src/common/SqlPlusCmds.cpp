#include "common/SqlPlusCmds.h"

#include <QStringList>

QString gSqlPlusCmds[kSqlPlusCmdSlots];
QString gSqlPlusCmdNames[kSqlPlusCmdSlots];
int gSqlPlusCmdMax = -1;

const QStringList& SqlPlusCommandWordList()
{
    static const QStringList words = QStringLiteral(
        "ACCEPT|ACC|APPEND|A|ARCHIVE LOG|ATTRIBUTE|BREAK|BRE|BTITLE|BTI|CHANGE|C|CLEAR|CL|COLUMN|COL|"
        "COMPUTE|COMP|CONNECT|CONN|COPY|DEFINE|DEF|DEL|DESCRIBE|DESC|DISCONNECT|DISC|EDIT|ED|EXECUTE|"
        "EXEC|EXIT|QUIT|GET|HELP|HOST|HO|INPUT|LIST|L|PASSWORD|PASSW|PAUSE|PAU|PRINT|PRI|PROMPT|PRO|"
        "RECOVER|REMARK|REM|REPFOOTER|REPF|REPHEADER|REPH|RUN|R|SAVE|SAV|SET|SHOW|SHO|SHUTDOWN|SPOOL|"
        "SPO|START|STA|STARTUP|STORE|TIMING|TIMI|TTITLE|TTI|UNDEFINE|UNDEF|VARIABLE|VAR|WHENEVER|@|@@|--")
                                         .split(QLatin1Char('|'));
    return words;
}

const QStringList& SqlPlusScriptHandledWords()
{
    static const QStringList words = QStringLiteral(
        "CONNECT|CONN|DEFINE|DEF|EXECUTE|EXEC|EXIT|QUIT|PRINT|PRI|PROMPT|PRO|REMARK|REM|R|SET|START|STA|"
        "UNDEFINE|UNDEF|VARIABLE|VAR|WHENEVER|@|@@|--")
                                         .split(QLatin1Char('|'));
    return words;
}

void FillSqlPlusCmds()
{
    const QStringList& words = SqlPlusCommandWordList();
    for (int i = 0; i < kSqlPlusCmdSlots; ++i) {
        gSqlPlusCmds[i] = i < words.size() ? words.at(i) : QString();
        gSqlPlusCmdNames[i].clear();
    }
    gSqlPlusCmdMax = int(words.size()) - 1;
    for (int i = 0; i < words.size(); ++i) {
        if (!SqlPlusScriptHandledWords().contains(words.at(i)))
            gSqlPlusCmdNames[i] = words.at(i);
    }
}

namespace {
bool IsBlank(QChar c) { return c.unicode() <= 32; }

int SkipBlanks(const QString& text, int pos)
{
    while (pos < text.size() && IsBlank(text.at(pos)))
        ++pos;
    return pos;
}

QString WordAt(const QString& text, int pos)
{
    int end = pos;
    while (end < text.size() && !IsBlank(text.at(end)))
        ++end;
    return text.mid(pos, end - pos);
}

// SET followed by one of these words is an SQL statement, not the SQL*Plus SET.
bool IsSqlSet(const QString& text, int afterSet)
{
    QString next = WordAt(text, SkipBlanks(text, afterSet)).toUpper();
    // "SET ROLE ALL;" : a terminator may follow the word at once.
    while (!next.isEmpty() && !next.at(next.size() - 1).isLetter())
        next.chop(1);
    static const QStringList sql = {QStringLiteral("ROLE"), QStringLiteral("TRANSACTION"),
                                    QStringLiteral("CONSTRAINT"), QStringLiteral("CONSTRAINTS")};
    return sql.contains(next);
}
} // namespace

bool StartsSqlPlusCommand(const QString& text, int pos)
{
    const int p = SkipBlanks(text, qMax(pos, 0));
    if (p >= text.size())
        return false;
    const QStringView rest = QStringView(text).mid(p);
    if (rest.startsWith(QLatin1Char('@')) || rest.startsWith(QLatin1String("--")))
        return true;
    for (int i = 0; i <= gSqlPlusCmdMax && i < kSqlPlusCmdSlots; ++i) {
        const QString& w = gSqlPlusCmds[i];
        if (w.isEmpty() || rest.size() <= w.size())
            continue;
        if (rest.left(w.size()).compare(w, Qt::CaseInsensitive) != 0 || !IsBlank(rest.at(w.size())))
            continue;
        if (w == QLatin1String("SET") && IsSqlSet(text, p + int(w.size())))
            return false;
        return true;
    }
    return false;
}

bool IsPassedOverSqlPlusCommand(const QString& statement)
{
    const QString first = WordAt(statement, SkipBlanks(statement, 0));
    if (first.isEmpty())
        return false;
    if (first.startsWith(QLatin1String("--")))
        return true;
    const QString upper = first.toUpper();
    for (int i = 0; i <= gSqlPlusCmdMax && i < kSqlPlusCmdSlots; ++i) {
        if (!gSqlPlusCmdNames[i].isEmpty() && gSqlPlusCmdNames[i] == upper)
            return true;
    }
    return false;
}
