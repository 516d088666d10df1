#include "logon/OracleHomes.h"

#include "common/TextFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString Entry(const QString& source, const QString& name, const QString& folder)
{
    return source + QLatin1Char('\t') + name + QLatin1Char('\t') + folder;
}

bool HasClientLibrary(const QString& folder)
{
    return !QDir(folder).entryList({QStringLiteral("libclntsh.so*")}, QDir::Files | QDir::System).isEmpty();
}

} // namespace

QStringList OracleHomes::SearchOracleHomes()
{
    return SearchOracleHomes(qEnvironmentVariable("ORACLE_HOME"), QStringLiteral("/etc/oratab"),
                             qEnvironmentVariable("LD_LIBRARY_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts));
}

QStringList OracleHomes::SearchOracleHomes(const QString& oracleHome, const QString& oratabPath,
                                           const QStringList& libraryPath)
{
    QStringList homes;
    auto add = [&homes](const QString& entry) {
        if (homes.size() < kMaxHomes)
            homes.append(entry);
    };
    if (!oracleHome.trimmed().isEmpty())
        add(Entry(QStringLiteral("ORACLE_HOME"), QStringLiteral("ORACLE_HOME"), oracleHome.trimmed()));
    if (QFileInfo::exists(oratabPath)) {
        // "SID:home:Y|N"; "#" starts a comment.
        for (const QString& raw : ReadTextFile(oratabPath).split(QRegularExpression(QStringLiteral("\r\n|\n")))) {
            const QString line = raw.section(QLatin1Char('#'), 0, 0).trimmed();
            const QStringList f = line.split(QLatin1Char(':'));
            if (f.size() >= 2 && !f.at(0).isEmpty() && !f.at(1).trimmed().isEmpty())
                add(Entry(oratabPath, f.at(0), f.at(1).trimmed()));
        }
    }
    for (const QString& folder : libraryPath)
        if (HasClientLibrary(folder))
            add(Entry(QStringLiteral("LD_LIBRARY_PATH"), QFileInfo(folder).fileName(), folder));
    return homes;
}

QString OracleHomes::GetOracleHomeVersion(const QString& homeFolder)
{
    static const QRegularExpression versioned(QStringLiteral("^libclntsh\\.so\\.(\\d+)"));
    int best = -1;
    for (const QString& sub : {QStringLiteral("lib"), QString()}) {
        const QDir dir(sub.isEmpty() ? homeFolder : homeFolder + QLatin1Char('/') + sub);
        for (const QString& name : dir.entryList({QStringLiteral("libclntsh.so.*")}, QDir::Files | QDir::System)) {
            const QRegularExpressionMatch m = versioned.match(name);
            if (m.hasMatch())
                best = std::max(best, m.captured(1).toInt());
        }
    }
    return best < 0 ? QString() : QString::number(best);
}

int OracleHomes::DetectOracleClient(QString& homeFolder, QString& version)
{
    const QStringList homes = SearchOracleHomes();
    if (homes.size() == 1) {
        homeFolder = homes.first().section(QLatin1Char('\t'), 2).trimmed();
        version = GetOracleHomeVersion(homeFolder);
    }
    return int(homes.size());
}

QString OracleHomes::OdbcInstPath()
{
    const QString file = qEnvironmentVariable("ODBCINSTINI");
    const QString dir = qEnvironmentVariable("ODBCSYSINI");
    if (!file.isEmpty())
        return QFileInfo(file).isAbsolute() || dir.isEmpty() ? file : dir + QLatin1Char('/') + file;
    return (dir.isEmpty() ? QStringLiteral("/etc") : dir) + QStringLiteral("/odbcinst.ini");
}

QStringList OracleHomes::OracleOdbcDrivers() { return OracleOdbcDrivers(OdbcInstPath()); }

QStringList OracleHomes::OracleOdbcDrivers(const QString& odbcinstPath)
{
    QStringList drivers;
    if (!QFileInfo::exists(odbcinstPath))
        return drivers;
    QString section, driver;
    auto flush = [&] {
        if (!section.isEmpty() &&
            (section.contains(QLatin1String("oracle"), Qt::CaseInsensitive) ||
             driver.contains(QLatin1String("libsqora"), Qt::CaseInsensitive)))
            drivers.append(section + QLatin1Char('\t') + driver);
        section.clear();
        driver.clear();
    };
    for (const QString& raw : ReadTextFile(odbcinstPath).split(QRegularExpression(QStringLiteral("\r\n|\n")))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            flush();
            section = line.mid(1, line.size() - 2).trimmed();
            if (section.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) == 0)
                section.clear();
        } else if (!section.isEmpty() && line.section(QLatin1Char('='), 0, 0).trimmed().compare(
                                             QLatin1String("Driver"), Qt::CaseInsensitive) == 0) {
            driver = line.section(QLatin1Char('='), 1).trimmed();
        }
    }
    flush();
    return drivers;
}
