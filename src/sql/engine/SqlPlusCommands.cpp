#include "sql/engine/SqlPlusCommands.h"

#include "common/SqlPlusCmds.h"

QStringList SqlPlusCommands::DefaultWords()
{
    return {QStringLiteral("ACCEPT"), QStringLiteral("ACC"), QStringLiteral("APPEND"), QStringLiteral("A"),
            QStringLiteral("ARCHIVE LOG"), QStringLiteral("ATTRIBUTE"), QStringLiteral("BREAK"), QStringLiteral("BRE"),
            QStringLiteral("BTITLE"), QStringLiteral("BTI"), QStringLiteral("CHANGE"), QStringLiteral("C"),
            QStringLiteral("CLEAR"), QStringLiteral("CL"), QStringLiteral("COLUMN"), QStringLiteral("COL"),
            QStringLiteral("COMPUTE"), QStringLiteral("COMP"), QStringLiteral("CONNECT"), QStringLiteral("CONN"),
            QStringLiteral("COPY"), QStringLiteral("DEFINE"), QStringLiteral("DEF"), QStringLiteral("DEL"),
            QStringLiteral("DESCRIBE"), QStringLiteral("DESC"), QStringLiteral("DISCONNECT"), QStringLiteral("DISC"),
            QStringLiteral("EDIT"), QStringLiteral("ED"), QStringLiteral("EXECUTE"), QStringLiteral("EXEC"),
            QStringLiteral("EXIT"), QStringLiteral("QUIT"), QStringLiteral("GET"), QStringLiteral("HELP"),
            QStringLiteral("HOST"), QStringLiteral("HO"), QStringLiteral("INPUT"), QStringLiteral("LIST"),
            QStringLiteral("L"), QStringLiteral("PASSWORD"), QStringLiteral("PASSW"), QStringLiteral("PAUSE"),
            QStringLiteral("PAU"), QStringLiteral("PRINT"), QStringLiteral("PRI"), QStringLiteral("PROMPT"),
            QStringLiteral("PRO"), QStringLiteral("RECOVER"), QStringLiteral("REMARK"), QStringLiteral("REM"),
            QStringLiteral("REPFOOTER"), QStringLiteral("REPF"), QStringLiteral("REPHEADER"), QStringLiteral("REPH"),
            QStringLiteral("RUN"), QStringLiteral("R"), QStringLiteral("SAVE"), QStringLiteral("SAV"),
            QStringLiteral("SET"), QStringLiteral("SHOW"), QStringLiteral("SHO"), QStringLiteral("SHUTDOWN"),
            QStringLiteral("SPOOL"), QStringLiteral("SPO"), QStringLiteral("START"), QStringLiteral("STA"),
            QStringLiteral("STARTUP"), QStringLiteral("STORE"), QStringLiteral("TIMING"), QStringLiteral("TIMI"),
            QStringLiteral("TTITLE"), QStringLiteral("TTI"), QStringLiteral("UNDEFINE"), QStringLiteral("UNDEF"),
            QStringLiteral("VARIABLE"), QStringLiteral("VAR"), QStringLiteral("WHENEVER"), QStringLiteral("@"),
            QStringLiteral("@@"), QStringLiteral("--")};
}

void SqlPlusCommands::EnsureLoaded()
{
    if (gSqlPlusCmdMax >= 0)
        return;
    const QStringList words = DefaultWords();
    // The words a script run carries out or sends on; the rest it passes over.
    static const QStringList handled = QStringLiteral(
        "CONNECT|CONN|DEFINE|DEF|EXECUTE|EXEC|EXIT|QUIT|PRINT|PRI|PROMPT|PRO|REMARK|REM|R|SET|START|STA|"
        "UNDEFINE|UNDEF|VARIABLE|VAR|WHENEVER|@|@@|--").split(QLatin1Char('|'));
    for (int i = 0; i < words.size() && i < kSqlPlusCmdSlots; ++i) {
        gSqlPlusCmds[i] = words.at(i);
        gSqlPlusCmdNames[i] = handled.contains(words.at(i)) ? QString() : words.at(i);
    }
    gSqlPlusCmdMax = int(words.size()) - 1;
}
