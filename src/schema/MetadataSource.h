#pragma once

#include "ora/OraPtr.h"

#include <QString>

#include <optional>

class WorkerThread;

// Where the DDL script sub-panel gets its DDL: the server's version, the session's
// transform settings and the DDL texts of DBMS_METADATA.
class MetadataSource {
public:
    virtual ~MetadataSource() = default;
    // The server's major version; 0 when it cannot be read, none while the session is busy.
    virtual std::optional<int> MajorVersion() = 0;
    // Sets one session transform: "" or the failure's text.
    virtual QString SetTransform(const QString& name, bool on) = 0;
    // The DDL of owner.name of objectType, or of its dependents of dependentType; "" when
    // there is none or it could not be read.
    virtual QString Fetch(const QString& owner, const QString& name, const QString& objectType, const QString& dependentType) = 0;
};

// The same from a database object, every statement on the given worker.
class DatabaseMetadataSource : public MetadataSource {
public:
    DatabaseMetadataSource(WorkerThread& worker, OraDatabasePtr database);
    std::optional<int> MajorVersion() override;
    QString SetTransform(const QString& name, bool on) override;
    QString Fetch(const QString& owner, const QString& name, const QString& objectType, const QString& dependentType) override;

private:
    WorkerThread& m_worker;
    OraDatabasePtr m_db;
};
