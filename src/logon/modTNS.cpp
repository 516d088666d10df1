#include "logon/modTNS.h"

#include "platform/TextCodec.h"
#include "common/TextTrim.h"
#include "ora/core/OraError.h"
#include "ora/core/TnsNames.h"
#include "ora/core/TnsNamesFile.h"

#include <QComboBox>
#include <QFile>

namespace {

QString DirectDescriptor(const QString& host, const QString& port, const QString& name, bool sid)
{
    return QStringLiteral("(DESCRIPTION = (ADDRESS_LIST = (ADDRESS = (PROTOCOL = TCP)(HOST = ") + host
           + QStringLiteral(")(PORT = ") + port
           + (sid ? QStringLiteral("))) (CONNECT_DATA = (SERVER = DEDICATED) (SID = ")
                  : QStringLiteral("))) (CONNECT_DATA = (SERVER = DEDICATED) (SERVICE_NAME = "))
           + name + QStringLiteral(")))");
}

} // namespace

QStringList TNSAliases(const QString& fileText) { return TnsNames::Aliases(TnsNames::Parse(fileText)); }

QString FindTNSEntryInText(const QString& fileText, const QString& alias)
{
    return TnsNames::Find(TnsNames::Parse(fileText), alias);
}

QString ReadFileContents(const QString& path, bool* ok)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return QString();
    }
    if (ok)
        *ok = true;
    return TextCodec::Decode(f.readAll());
}

QString FindOracleHome() { return TnsNamesFile::OracleHome(); }

QString ReadTNSNamesFile()
{
    bool ok = false;
    const QString p = TnsNamesFile::InUse(gDefaultTNS);
    return p.isEmpty() ? QString() : ReadFileContents(p, &ok);
}

void LoadTNSAliases(QComboBox* combo)
{
    const QStringList aliases = TnsNames::Aliases(TnsNamesFile::Entries(gDefaultTNS));
    combo->clear();
    combo->addItems(aliases);
}

QString FindTNSEntry(const QString& alias)
{
    if (gDefaultTNS.isEmpty())
        return QString();
    return TnsNames::Find(TnsNamesFile::Entries(gDefaultTNS), alias);
}

bool IsSidAddress(const QString& serverText)
{
    if (serverText.contains(QLatin1Char('/')))
        return false;
    QStringList parts = serverText.split(QLatin1Char(':'));
    return parts.size() == 3 && !parts[0].trimmed().isEmpty() && !parts[2].trimmed().isEmpty();
}

QString MakeSidAddress(const QString& host, const QString& port, const QString& sid)
{
    return host.trimmed() + QLatin1Char(':') + port.trimmed() + QLatin1Char(':') + sid.trimmed();
}

void SplitDirectConnect(const QString& directAddress, QString& host, QString& port, QString& service)
{
    if (IsSidAddress(directAddress)) {
        QStringList parts = directAddress.split(QLatin1Char(':'));
        host = parts[0].trimmed();
        port = parts[1].trimmed();
        service = parts[2].trimmed();
        return;
    }
    int slash = int(directAddress.indexOf(QLatin1Char('/')));
    QString hostPart = (slash < 0 ? directAddress : directAddress.left(slash)).trimmed();
    service = slash < 0 ? QString() : directAddress.mid(slash + 1).trimmed();
    int colon = int(hostPart.indexOf(QLatin1Char(':')));
    if (colon >= 0) {
        host = hostPart.left(colon).trimmed();
        port = hostPart.mid(colon + 1).trimmed();
    } else {
        host = hostPart;
        port.clear();
    }
}

QString BuildConnectDescriptor(const QString& directAddress, bool useSid)
{
    QString host, port, name;
    SplitDirectConnect(directAddress, host, port, name);
    bool sid = useSid || IsSidAddress(directAddress);
    if (IsSidAddress(directAddress)) {
        if (port.isEmpty())
            port = QStringLiteral("1521");
    } else if (!directAddress.left(int(directAddress.indexOf(QLatin1Char('/')))).contains(QLatin1Char(':'))) {
        port = QStringLiteral("1521"); // no ":" at all; a ":" before "/" with nothing after it stays empty
    }
    return DirectDescriptor(host, port, name, sid);
}

QString ResolveConnectString(const QString& serverText)
{
    if (serverText.contains(QLatin1Char('/')))
        return BuildConnectDescriptor(serverText, false);
    if (IsSidAddress(serverText))
        return BuildConnectDescriptor(serverText, true);
    gDefaultTNS = TnsNamesFile::ChosenFile();
    if (gDefaultTNS.isEmpty() || serverText.isEmpty())
        return serverText;
    QString entry = FindTNSEntry(serverText);
    if (!TrimAll(entry).isEmpty())
        return entry.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    throw OraError::Program(QStringLiteral("Cannot find ") + serverText + QStringLiteral(" in ") + gDefaultTNS);
}
