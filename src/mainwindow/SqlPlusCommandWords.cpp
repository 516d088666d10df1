#include "mainwindow/SqlPlusCommandWords.h"

#include "common/SqlPlusCmds.h"

const QStringList& SqlPlusCommandWords::Words()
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

const QStringList& SqlPlusCommandWords::HandledByScriptRun()
{
    static const QStringList words = QStringLiteral(
        "CONNECT|CONN|DEFINE|DEF|EXECUTE|EXEC|EXIT|QUIT|PRINT|PRI|PROMPT|PRO|REMARK|REM|R|SET|START|STA|"
        "UNDEFINE|UNDEF|VARIABLE|VAR|WHENEVER|@|@@|--")
                                         .split(QLatin1Char('|'));
    return words;
}

void SqlPlusCommandWords::Fill()
{
    const QStringList& words = Words();
    for (int i = 0; i < kSqlPlusCmdSlots; ++i) {
        gSqlPlusCmds[i] = i < words.size() ? words.at(i) : QString();
        gSqlPlusCmdNames[i].clear();
    }
    gSqlPlusCmdMax = int(words.size()) - 1;
    for (int i = 0; i < words.size(); ++i) {
        if (!HandledByScriptRun().contains(words.at(i)))
            gSqlPlusCmdNames[i] = words.at(i);
    }
}
