#pragma once

#include "ora/OraPtr.h"

#include <QHash>
#include <QString>
#include <functional>

class WorkerThread;

// The Script tab's text: each object's DDL as DBMS_METADATA writes it, then its dependent
// DDL, shaped by the script options.
class DdlScript {
public:
    // Each switch as ScriptOptions::GetOption reads it; a switch not held counts as 1.
    using Options = QHash<QString, int>;
    static Options ReadOptions();
    // The switch equals 1.
    static bool On(const Options& options, const QString& key);

    // The four transform parameters in the order they are set, each with its option.
    static QVector<QPair<QString, QString>> TransformParams();
    // The block that sets one transform parameter on the session.
    static QString TransformStatement(const QString& param, bool on);

    // The query of an object's DDL (dependentType empty) or of its dependents; binds otype,
    // dtype, name, owner. The DDL is fetched as the CLOB the package returns.
    static QString DdlQuery(bool dependent);

    // fetch(owner, name, objectType, dependentType) -> the DDL, empty on any failure.
    using Fetch = std::function<QString(const QString&, const QString&, const QString&, const QString&)>;
    // names: TAB-separated, each trimmed, empty ones skipped.
    static QString Generate(const QString& owner, const QString& names, const QString& objectType, const Options& options,
                            const Fetch& fetch);
    // The stored switches' transforms set, then the script generated, every statement run on
    // worker as one request, without a busy signal to the panel's host; tooOld instead, and
    // nothing run, on a server older than version 9. lastTransform, when given, takes the
    // statement object of the last transform that ran.
    static QString RunQuietly(WorkerThread& worker, const OraDatabasePtr& db, const QString& owner, const QString& names,
                              const QString& objectType, const QString& tooOld, OraSqlStmtPtr* lastTransform = nullptr);
};
