#include "monitor/shell/frmRunSQL.h"

#include "common/BindParameters.h"
#include "monitor/shell/frmPerfMain.h"
#include "ora/OraCallMutex.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"

#include <QTimer>

#include <mutex>

QString frmRunSQL::GetRecordSet(const QString& sql, int flag, qint64 rowLimit)
{
    OraDynasetPtr opened;
    bool done = false;
    const QString result = Run([&](const OraDatabasePtr& db) {
        if (flag == 0) {
            opened = db->CreateDynaset(sql, 4);
            // The rows are fetched here, so reading them never waits on the server.
            if (rowLimit < 0) {
                opened->RecordCount();
            } else {
                opened->MoveTo(rowLimit + 1);
                opened->MoveFirst();
            }
        }
        else if (flag == 1)
            db->ExecuteSQL(sql);
        done = true;
    });
    if (done && flag == 0)
        SQLsqldynaset = opened;
    return result;
}

QString frmRunSQL::Run(const std::function<void(const OraDatabasePtr& db)>& work)
{
    const OraDatabasePtr db = SQLoraDatabase;
    if (!db)
        return QStringLiteral("Not connected to a database.");
    m_main.Timer1->stop();
    QString result;
    try {
        // The outcome is reset and read in the same job as the work: on this thread the reset
        // would wait for a statement of the session still running, and the window with it.
        m_main.RunStatement([&] {
            // held from the reset to the read: no other job's error comes in between
            const std::lock_guard<OraCallMutex> held(db->Session()->CallMutex());
            db->LastServerErrReset();
            try {
                work(db);
            } catch (const std::exception& e) {
                const QString server = db->LastServerErrText();
                result = server.isEmpty() ? OraError::TextOf(e) : server;
                return;
            }
            result = db->LastServerErrText();
        });
    } catch (const std::exception& e) {
        result = OraError::TextOf(e);
    }
    // Starts the timer again unless the refresh is manual, and runs a refresh that fell due.
    m_main.Timer1_Timer();
    return result;
}

void frmRunSQL::Unload()
{
    RemoveAllParameters(SQLoraDatabase);
    SQLsqldynaset.reset();
    SQLoraDatabase.reset();
}
