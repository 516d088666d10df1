#include "sql/ServerOutputSwitch.h"

#include "common/ServerOutput.h"
#include "ora/OraDatabase.h"

bool ServerOutputSwitch::ValidBufferSize(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 9)
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    const qint64 n = t.toLongLong();
    return n >= MinBuffer && n <= MaxBuffer;
}

QString ServerOutputSwitch::SetOutput(const OraDatabasePtr& db, bool pFlag, const QString& pBuffer)
{
    if (!pFlag) {
        DisableServerOutput(db);
        isDBMSOutputOn = false;
        return {};
    }
    const QString size = pBuffer.isEmpty() ? OutputBuffer : pBuffer.trimmed();
    if (!ValidBufferSize(size))
        return InvalidSizeText();
    if (db)
        db->LastServerErrReset();
    if (!EnableServerOutput(db, size)) {
        const QString server = db ? db->LastServerErrText() : QString();
        return server.isEmpty() ? QStringLiteral("DBMS_OUTPUT could not be enabled.") : server;
    }
    if (!pBuffer.isEmpty())
        OutputBuffer = size;
    isDBMSOutputOn = true;
    return {};
}
