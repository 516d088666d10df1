#pragma once

#include "import/ImportSource.h"
#include "ora/OraPtr.h"

// Another Oracle database as the source, through the program's own database layer; user
// and password travel apart, so any password logs on.
class OracleSource : public ImportSource {
public:
    // descriptor: the server text as ResolveConnectString gives it. Raises the server's error.
    OracleSource(const QString& descriptor, const QString& user, const QString& password);
    ~OracleSource() override;

    // The logged-on user's tables.
    QStringList Tables() override;
    bool Brackets() const override { return false; }
    std::unique_ptr<ImportRecordset> Open(const QString& query) override;

private:
    OraSessionPtr m_session;
    OraDatabasePtr m_db;
};
