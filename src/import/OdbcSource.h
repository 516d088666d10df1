#pragma once

#include "import/ImportSource.h"

// A database reached through unixODBC with a connection string: Access files through
// mdbtools' driver, SQL Server through FreeTDS's, and whatever data source or driver the
// user names. Failures carry the driver's diagnostics.
class OdbcSource : public ImportSource {
public:
    // Connects; raises with the driver's message.
    explicit OdbcSource(const QString& connectionString);
    ~OdbcSource() override;
    OdbcSource(const OdbcSource&) = delete;
    OdbcSource& operator=(const OdbcSource&) = delete;

    // The catalog's tables of the type "TABLE".
    QStringList Tables() override;
    std::unique_ptr<ImportRecordset> Open(const QString& query) override;

    // The data sources and drivers the driver manager knows, by name.
    static QStringList DataSources();
    static QStringList Drivers();
    // The diagnostics of a handle, one record a line.
    static QString Diagnostics(short type, void* handle);

private:
    void* m_env = nullptr;
    void* m_dbc = nullptr;
};
