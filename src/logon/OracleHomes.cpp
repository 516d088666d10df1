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

// A packaged client's folder ends in ".../21/client64/lib": the two folders above say more.
QString HomeName(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.fileName() != QLatin1String("lib"))
        return info.fileName();
    const QFileInfo parent(info.path());
    return QFileInfo(parent.path()).fileName() + QLatin1Char('/') + parent.fileName();
}

QStringList TextLines(const QString& path)
{
    return ReadTextFile(path).split(QRegularExpression(QStringLiteral("\r\n|\n")));
}

// The files an include pattern names, in name order.
QStringList Matching(const QString& pattern)
{
    const QFileInfo info(pattern);
    QStringList files;
    for (const QString& name : QDir(info.path()).entryList({info.fileName()}, QDir::Files, QDir::Name))
        files.append(info.path() + QLatin1Char('/') + name);
    return files;
}

void ReadLoaderConf(const QString& path, QStringList* read, QStringList* out)
{
    // Include lines can name each other.
    if (read->contains(path) || !QFileInfo::exists(path))
        return;
    read->append(path);
    for (const QString& raw : TextLines(path)) {
        const QString line = raw.section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1String("include")) && line.size() > 7 && line.at(7).isSpace()) {
            static const QRegularExpression blanks(QStringLiteral("\\s+"));
            for (QString pattern : line.mid(8).split(blanks, Qt::SkipEmptyParts)) {
                if (QFileInfo(pattern).isRelative())
                    pattern = QFileInfo(path).path() + QLatin1Char('/') + pattern;
                for (const QString& file : Matching(pattern))
                    ReadLoaderConf(file, read, out);
            }
        } else if (line.startsWith(QLatin1Char('/'))) {
            // "folder=type" is an old form some files still carry.
            static const QRegularExpression separators(QStringLiteral("[\\s:,]+"));
            for (const QString& folder : line.section(QLatin1Char('='), 0, 0).split(separators, Qt::SkipEmptyParts))
                out->append(path + QLatin1Char('\t') + folder);
        }
    }
}

} // namespace

QStringList OracleHomes::SearchOracleHomes()
{
    return SearchOracleHomes(qEnvironmentVariable("ORACLE_HOME"), QStringLiteral("/etc/oratab"),
                             qEnvironmentVariable("LD_LIBRARY_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts),
                             QStringLiteral("/etc/ld.so.conf"), QStringLiteral("/usr/lib/oracle"));
}

QStringList OracleHomes::LoaderFolders(const QString& loaderConf)
{
    QStringList folders, read;
    if (loaderConf.isEmpty())
        return folders;
    ReadLoaderConf(loaderConf, &read, &folders);
    // The folder of drop-in files counts even where the main file does not include it.
    for (const QString& file : Matching(loaderConf + QStringLiteral(".d/*.conf")))
        ReadLoaderConf(file, &read, &folders);
    return folders;
}

QStringList OracleHomes::PackagedClientFolders(const QString& packagedRoot)
{
    QStringList folders;
    if (packagedRoot.isEmpty())
        return folders;
    const QDir root(packagedRoot);
    for (const QString& version : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir dir(root.filePath(version));
        for (const QString& client : dir.entryList({QStringLiteral("client*")}, QDir::Dirs, QDir::Name))
            folders.append(dir.filePath(client) + QStringLiteral("/lib"));
    }
    return folders;
}

QStringList OracleHomes::SearchOracleHomes(const QString& oracleHome, const QString& oratabPath,
                                           const QStringList& libraryPath, const QString& loaderConf,
                                           const QString& packagedRoot)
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
        for (const QString& raw : TextLines(oratabPath)) {
            const QString line = raw.section(QLatin1Char('#'), 0, 0).trimmed();
            const QStringList f = line.split(QLatin1Char(':'));
            if (f.size() >= 2 && !f.at(0).isEmpty() && !f.at(1).trimmed().isEmpty())
                add(Entry(oratabPath, f.at(0), f.at(1).trimmed()));
        }
    }
    for (const QString& folder : libraryPath)
        if (HasClientLibrary(folder))
            add(Entry(QStringLiteral("LD_LIBRARY_PATH"), HomeName(folder), folder));
    for (const QString& found : LoaderFolders(loaderConf)) {
        const QString folder = found.section(QLatin1Char('\t'), 1);
        if (HasClientLibrary(folder))
            add(Entry(found.section(QLatin1Char('\t'), 0, 0), HomeName(folder), folder));
    }
    for (const QString& folder : PackagedClientFolders(packagedRoot))
        if (HasClientLibrary(folder))
            add(Entry(packagedRoot, HomeName(folder), folder));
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
    for (const QString& raw : TextLines(odbcinstPath)) {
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
