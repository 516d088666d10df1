#include "logon/DirectAddress.h"

#include "logon/modTNS.h"

QString BuildDirectServerText(const QString& host, const QString& port, const QString& sid,
                              const QString& service, bool useSid)
{
    if (host.isEmpty() && sid.isEmpty() && service.isEmpty())
        return QString();
    if (useSid)
        return host + QLatin1Char(':') + port + QLatin1Char(':') + sid;
    if (!port.isEmpty())
        return host + QLatin1Char(':') + port + QLatin1Char('/') + service;
    return host + QLatin1Char('/') + service;
}

DirectFields SplitDirectServerText(const QString& serverText)
{
    DirectFields f;
    if (!IsSidAddress(serverText) && !serverText.contains(QLatin1Char('/')))
        return f;
    f.isDirect = true;
    f.useSid = IsSidAddress(serverText);
    SplitDirectConnect(serverText, f.host, f.port, f.name);
    return f;
}
