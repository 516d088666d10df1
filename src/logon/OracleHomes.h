#pragma once

#include <QString>
#include <QStringList>

// The Oracle client installations of this machine: the ORACLE_HOME of the environment, the
// homes of /etc/oratab and Instant Client folders on the library path, in the loader's
// configuration and below /usr/lib/oracle. Each entry is one text of three TAB-separated
// fields: where it was found, the home's name, its folder.
class OracleHomes {
public:
    static constexpr int kMaxHomes = 51;

    static QStringList SearchOracleHomes();
    // The same from given sources, in that order; a folder found twice is listed twice.
    static QStringList SearchOracleHomes(const QString& oracleHome, const QString& oratabPath,
                                         const QStringList& libraryPath, const QString& loaderConf = QString(),
                                         const QString& packagedRoot = QString());
    // The loader's folders as "file\tfolder", following its include lines.
    static QStringList LoaderFolders(const QString& loaderConf);
    // The client library folders of the packaged installs: root/<version>/client*/lib.
    static QStringList PackagedClientFolders(const QString& packagedRoot);
    // The client's major version from the client library in the home ("19", "11", ...);
    // empty when the folder holds none.
    static QString GetOracleHomeVersion(const QString& homeFolder);
    // With exactly one home found: its folder and version. Returns the number of homes.
    static int DetectOracleClient(QString& homeFolder, QString& version);

    // The unixODBC drivers that reach Oracle, from odbcinst.ini ("name\tdriver file").
    static QStringList OracleOdbcDrivers();
    static QStringList OracleOdbcDrivers(const QString& odbcinstPath);
    static QString OdbcInstPath();
};
