#include "valuesearch/MatchingRowsLoader.h"

#include "companion/RptCommon.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "platform/WorkerThread.h"
#include "valuesearch/MatchPredicate.h"
#include "valuesearch/ValueSearchSql.h"

MatchingRowsLoader::MatchingRowsLoader(QObject* parent) : QObject(parent), m_thread(std::make_unique<WorkerThread>())
{
    qRegisterMetaType<std::shared_ptr<MatchingRowsLoader::Block>>();
}

MatchingRowsLoader::~MatchingRowsLoader() { m_thread.reset(); }

bool MatchingRowsLoader::Start(const OraDatabasePtr& db, const Request& request)
{
    if (m_running || !db)
        return false;
    // Behind the last load's way out, with no wait here: that would run the event loop.
    m_running = true;
    const bool started = m_thread->Start([this, db, request] {
        bool ok = false, opened = false;
        qint64 loaded = 0;
        QString error;
        const QString pattern = ValueSearchSql::MatchPattern(request.mode, request.text);
        const MatchPredicate::Result predicate = MatchPredicate::Build(*db, request.owner, request.object, pattern);
        if (!predicate.ok) {
            error = predicate.error;
        } else if (predicate.predicate.isEmpty()) {
            ok = true;
        } else {
            auto block = std::make_shared<Block>();
            try {
                OraCall rows = MatchPredicate::PatternCall(ValueSearchSql::RowsSql(request.owner, request.object, predicate.predicate), pattern);
                OraDynasetPtr dyn = db->CreateDynaset(rows, 0);
                opened = true;
                QStringList fields;
                const int n = dyn->Fields().Count();
                for (int i = 0; i < n; ++i)
                    fields << dyn->Fields()[i].Name();
                emit Opened(fields);
                for (dyn->MoveFirst(); !dyn->IsEOF(); dyn->MoveNext()) {
                    QStringList row;
                    std::vector<bool> matches(size_t(n), false);
                    for (int i = 0; i < n; ++i) {
                        row << GetFieldString(dyn, i);
                        matches[size_t(i)] = ValueSearchSql::CellMatches(row.last(), request.text, request.mode);
                    }
                    block->rows.push_back(row);
                    block->matches.push_back(std::move(matches));
                    if (int(block->rows.size()) == kBlockRows) {
                        loaded += kBlockRows;
                        emit Rows(block);
                        block = std::make_shared<Block>();
                    }
                }
                ok = true;
            } catch (const std::exception& e) {
                error = MatchPredicate::ErrorText(*db, e);
            }
            // The rows read before a failure are shown as well.
            if (!block->rows.empty()) {
                loaded += qint64(block->rows.size());
                emit Rows(block);
            }
        }
        m_running = false;
        emit Finished(ok, opened, loaded, error);
    });
    if (!started)
        m_running = false;
    return started;
}
