#include "platform/OsInfo.h"

#include <QFile>
#include <QSysInfo>
#include <QTextStream>

namespace {
QString OsRelease(const QString& field)
{
    QFile f(QStringLiteral("/etc/os-release"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QTextStream in(&f);
    while (!in.atEnd()) {
        QString line = in.readLine();
        if (line.startsWith(field + QLatin1Char('='))) {
            QString v = line.mid(field.size() + 1);
            if (v.size() >= 2 && (v.startsWith(QLatin1Char('"')) || v.startsWith(QLatin1Char('\''))))
                v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return QString();
}
} // namespace

QString OsInfo::ProductName()
{
    QString n = OsRelease(QStringLiteral("PRETTY_NAME"));
    return n.isEmpty() ? QSysInfo::prettyProductName() : n;
}

QString OsInfo::Version()
{
    QString v = OsRelease(QStringLiteral("VERSION_ID"));
    return v.isEmpty() ? QSysInfo::productVersion() : v;
}

QString OsInfo::KernelVersion() { return QSysInfo::kernelVersion(); }

QString OsInfo::Architecture() { return QSysInfo::currentCpuArchitecture(); }

QString OsInfo::MachineValue(const QString& subKey, const QString& name)
{
    QString key = subKey.toLower();
    QString n = name.toLower();
    if (key.contains(QLatin1String("windows nt\\currentversion"))) {
        if (n == QLatin1String("productname"))
            return ProductName();
        if (n == QLatin1String("currentversion"))
            return Version();
        if (n == QLatin1String("currentbuildnumber") || n == QLatin1String("currentbuild"))
            return KernelVersion();
        if (n == QLatin1String("csdversion"))
            return QString();
    }
    if (key.contains(QLatin1String("environment")) && n == QLatin1String("processor_architecture"))
        return Architecture();
    if (key.contains(QLatin1String("oracle")) && n == QLatin1String("oracle_home"))
        return qEnvironmentVariable("ORACLE_HOME");
    return QString();
}
