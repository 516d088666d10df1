/*
 * Reads the server's and the client layer's versions and cuts them down to a dotted number or its
 * first part. ReleaseNumber and MajorNumber do the text work; the Get functions fetch the text and
 * turn a std::exception into a fallback value, so callers need no handler for it.
 */
#include "common/Versions.h"

#include "ora/OraDatabase.h"
#include "ora/OraSession.h"

#include <exception>

QString gOO4OVersion;

QString ReleaseNumber(const QString& versionText)
{
    static const QString release = QStringLiteral("Release ");
    const qsizetype p = versionText.indexOf(release);
    if (p < 0)
        return QString();
    const qsizetype from = p + release.size();
    // The number must be followed by a space: "Release 19.3.0 - Production" gives "19.3.0", but
    // text ending right after the number gives an empty result.
    const qsizetype q = versionText.indexOf(u' ', from);
    if (q < 0)
        return QString();
    return versionText.mid(from, q - from);
}

int MajorNumber(const QString& dotted, int fallback)
{
    if (dotted.isEmpty())
        return fallback;
    const qsizetype dot = dotted.indexOf(u'.');
    // "19.3.0" gives 19, and "19" without a dot is used whole.
    const QString head = dot < 0 ? dotted : dotted.left(dot);
    bool ok = false;
    const int v = head.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

QString GetRDBMSVersion(const OraDatabasePtr& db)
{
    if (!db)
        return QString();
    try {
        return ReleaseNumber(db->RDBMSVersion());
    } catch (const std::exception&) {
        return QString();
    }
}

int GetRDBMSMajorVersion(const OraDatabasePtr& db)
{
    return MajorNumber(GetRDBMSVersion(db), 0);
}

QString GetOO4OVersion()
{
    try {
        const QString v = OraSession::Create()->OipVersionNumber();
        return v;
    } catch (const std::exception&) {
        return QStringLiteral("0");
    }
}

int GetOO4OMajorVersion()
{
    try {
        return MajorNumber(OraSession::Create()->OipVersionNumber(), 100);
    } catch (const std::exception&) {
        return 100;
    }
}
