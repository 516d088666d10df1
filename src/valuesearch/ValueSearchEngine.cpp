#include "valuesearch/ValueSearchEngine.h"

#include "companion/RptCommon.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "platform/WorkerThread.h"
#include "valuesearch/MatchPredicate.h"
#include "valuesearch/ValueSearchSql.h"

#include <exception>

ValueSearchEngine::ValueSearchEngine(QObject* parent) : QObject(parent), m_thread(std::make_unique<WorkerThread>()) {}

ValueSearchEngine::~ValueSearchEngine()
{
    m_stop = true;
    m_thread.reset();
}

bool ValueSearchEngine::Start(const OraDatabasePtr& db, const Request& request)
{
    if (m_running)
        return false;
    // The last search has sent its ending; its work may still be on the way out. The new one
    // queues behind it: a wait here would run the event loop, and a second Search pressed
    // meanwhile would start twice.
    m_stop = false;
    m_running = true;
    if (m_thread->Start([this, db, request] {
            QString error;
            const int outcome = Run(db, request, error);
            // Cleared before the ending is sent, so the window may search again at once.
            m_running = false;
            emit Finished(outcome, error);
        }))
        return true;
    m_running = false;
    return false;
}

int ValueSearchEngine::Run(const OraDatabasePtr& db, const Request& request, QString& error)
{
    if (!db) {
        error = QStringLiteral("Not connected to a database.");
        return Failed;
    }
    const QString pattern = ValueSearchSql::MatchPattern(request.mode, request.text);
    try {
        OraCall list(ValueSearchSql::ObjectsSql(request.tables, request.views), {{QStringLiteral("owner"), OraValue(request.owner)}});
        OraDynasetPtr objects = db->CreateDynaset(list, 0);
        const qint64 total = objects->RecordCount();
        emit Started(total);
        qint64 n = 0;
        for (objects->MoveFirst(); !objects->IsEOF() && !m_stop; objects->MoveNext()) {
            ++n;
            const QString owner = GetFieldString(objects, 0);
            const QString name = GetFieldString(objects, 1);
            const QString type = GetFieldString(objects, 2);
            emit Searching(n, total, owner, name);
            const MatchPredicate::Result predicate = MatchPredicate::Build(*db, owner, name, pattern);
            if (!predicate.ok) {
                emit Message(predicate.error);
                continue;
            }
            const QString sql = ValueSearchSql::CountSql(owner, name, predicate.predicate);
            if (sql.isEmpty())
                continue;
            QString count;
            try {
                OraCall counting = MatchPredicate::PatternCall(sql, pattern);
                OraDynasetPtr counted = db->CreateDynaset(counting, 0);
                count = GetFieldString(counted, 0);
            } catch (const std::exception& e) {
                if (request.ignoreError)
                    continue;
                error = MatchPredicate::ErrorText(*db, e);
                return Failed;
            }
            if (count != QLatin1String("0"))
                emit Found(owner, name, type, count);
        }
        return m_stop ? Aborted : Completed;
    } catch (const std::exception& e) {
        error = MatchPredicate::ErrorText(*db, e);
        return Failed;
    }
}
