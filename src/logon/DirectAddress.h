#pragma once

#include <QString>

// The server text of the logon window's Direct tab, and back.
//
// By service name it is "host[:port]/service"; by SID it is "host:[port]:sid", so that a
// saved SID connection is still reached by SID (the readers in modTNS tell the two apart).

// Empty when host, SID and service are all empty; the parts are taken as they stand.
QString BuildDirectServerText(const QString& host, const QString& port, const QString& sid,
                              const QString& service, bool useSid);

// The Direct-tab fields a server text shows. isDirect is false for an alias (every part empty).
struct DirectFields {
    bool isDirect = false;
    bool useSid = false;
    QString host, port, name;
};
DirectFields SplitDirectServerText(const QString& serverText);
