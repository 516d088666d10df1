#pragma once

#include "objects/PlsqlTestBlock.h"
#include "ora/OraPtr.h"

#include <QString>
#include <QVector>

#include <functional>

// The dictionary look-ups behind the test blocks: a subprogram's or a package's argument
// rows from ALL_ARGUMENTS and a synonym's target from ALL_SYNONYMS, each one query on the
// given database with its binds removed and added again. Failures raise OraError.
class ArgumentLookup {
public:
    explicit ArgumentLookup(OraDatabasePtr db) : m_db(std::move(db)) {}

    // Runs each look-up's binds and query as one step, on the caller's thread unless a
    // runner takes the step elsewhere (the session's worker) and returns once it has run.
    using Runner = std::function<void(const std::function<void()>& step)>;
    void SetRunner(Runner runner) { m_runner = std::move(runner); }

    // kind "PACKAGE" reads the member of package with that overload (PlsqlTestBlock::kNoOverload
    // for a name the package does not repeat); other kinds a standalone subprogram.
    QVector<ArgumentRow> SubprogramRows(const QString& kind, const QString& owner, const QString& name,
                                        const QString& package, const QString& overload);
    QVector<ArgumentRow> PackageRows(const QString& owner, const QString& package);
    // The target's owner and name; both empty when the synonym is gone.
    void ResolveSynonym(const QString& synonymOwner, const QString& synonymName, QString& owner, QString& name);

    // The result set of the last look-up.
    OraDynasetPtr LastResult() const { return m_last; }

private:
    QVector<ArgumentRow> Read(const QString& sql, bool package);
    // A failure of the step is raised here, on the caller's thread.
    void Step(const std::function<void()>& step);

    OraDatabasePtr m_db;
    Runner m_runner;
    OraDynasetPtr m_last;
};
