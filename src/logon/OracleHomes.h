#pragma once

#include <QString>
#include <QStringList>

// The Oracle client installations of this machine: the ORACLE_HOME of the environment, the
// homes of /etc/oratab and Instant Client folders on the library path. Each entry is one
// text of three TAB-separated fields: where it was found, the home's name, its folder.
class OracleHomes {
public:
    static constexpr int kMaxHomes = 51;

    static QStringList SearchOracleHomes();
    // The same from given sources, in that order; a folder found twice is listed twice.
    static QStringList SearchOracleHomes(const QString& oracleHome, const QString& oratabPath,
                                         const QStringList& libraryPath);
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
