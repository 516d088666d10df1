#include "sql/engine/ConnectText.h"

#include "common/TextTrim.h"
#include "common/SqlScan.h"

bool ConnectText::Parse(const QString& statement, Parts& out)
{
    out = Parts();
    int end = 0;
    const QString first = GetNextWord(statement, 1, end).toUpper();
    if (first != QLatin1String("CONNECT") && first != QLatin1String("CONN"))
        return false;
    QString word = GetNextWord(statement, end, end);
    if (word.endsWith(QLatin1Char(';')))
        word.chop(1);
    const int slash = int(word.indexOf(QLatin1Char('/')));
    if (slash < 0)
        return false;
    QString password = word.mid(slash + 1);
    QString server;
    const int at = int(password.indexOf(QLatin1Char('@')));
    if (at >= 0) {
        server = password.mid(at + 1);
        const int second = int(server.indexOf(QLatin1Char('@')));
        if (second >= 0)
            server = server.left(second);
        password = password.left(at);
    }
    out.user = TrimAll(word.left(slash)).toUpper();
    out.password = TrimAll(password);
    out.server = TrimAll(server).toUpper();
    return !out.user.isEmpty() && !out.password.isEmpty();
}
