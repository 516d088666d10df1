#include "logon/SessionOpener.h"

#include "common/ProgramState.h"
#include "common/SessionRoutines.h"
#include "logon/modTNS.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "platform/WaitCursor.h"
#include "platform/WorkerThread.h"

#include <exception>

namespace {
QString TextOf(const std::exception& e)
{
    if (auto* ora = dynamic_cast<const OraError*>(&e))
        return ora->Description();
    return QString::fromUtf8(e.what());
}
} // namespace

SessionOpener::SessionOpener() = default;
SessionOpener::~SessionOpener() = default;

bool SessionOpener::IsRunning() const { return pThread && pThread->IsRunning(); }

bool SessionOpener::UsesWorker() { return !gDebugMode && gMultithreadEnabled != 0; }

SessionOpener::Opened SessionOpener::Open(const QString& serverText, const QString& user, const QString& password,
                                          const NewPasswordPrompt& prompt)
{
    // One opening at a time: the wait below runs the event loop, so a second logon can
    // arrive from the main window's menus while the first still waits.
    if (m_opening)
        throw OraError::Program(QStringLiteral("Another logon is still being opened."));
    m_opening = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{m_opening};

    Opened out;
    out.password = password;
    lastPassword = password;
    rtnError.clear();
    OraSessionPtr session;
    QString connect;
    try {
        session = OraSession::Create();
        connect = ResolveConnectString(serverText);
        if (UsesWorker()) {
            if (!pThread)
                pThread = std::make_unique<WorkerThread>();
            // The worker writes these only; they are read after it has finished.
            struct Outcome {
                OraDatabasePtr opened;
                QString error;
            };
            auto outcome = std::make_shared<Outcome>();
            bool started = pThread->Start([session, connect, user, password, outcome] {
                try {
                    outcome->opened = session->OpenDatabase(connect, user, password, 0);
                } catch (const std::exception& e) {
                    outcome->error = TextOf(e);
                }
            });
            if (!started)
                throw OraError::Program(QStringLiteral("The logon could not be started on the worker thread."));
            if (waitHook)
                waitHook(true);
            {
                WaitCursor wait;
                pThread->Wait();
            }
            if (waitHook)
                waitHook(false);
            if (!outcome->error.isEmpty())
                throw OraError::Program(outcome->error);
            out.database = outcome->opened;
        } else {
            out.database = session->OpenDatabase(connect, user, password, 0);
        }
    } catch (const std::exception& e) {
        rtnError = TextOf(e);
        const bool expired = rtnError.contains(QLatin1String("ORA-28001")) || (session && session->LastServerErr() == 28001);
        if (!expired || !session)
            throw OraError::Program(rtnError);
        QString newPassword = password;
        QString failure = ChangeExpiredPassword(session, connect, user, newPassword, prompt, out.database);
        out.password = newPassword;
        lastPassword = newPassword;
        if (!failure.isEmpty()) {
            rtnError = failure;
            throw OraError::Program(rtnError);
        }
        rtnError.clear();
    }
    out.session = session;
    return out;
}

QString SessionOpener::ChangeExpiredPassword(const OraSessionPtr& session, const QString& connect, const QString& user,
                                             QString& password, const NewPasswordPrompt& prompt, OraDatabasePtr& db)
{
    QString newPassword;
    if (!prompt || !prompt(newPassword))
        return rtnError;
    session->LastServerErrReset();
    try {
        session->ChangePassword(connect, user, password, newPassword);
    } catch (const std::exception&) {
        // The server keeps its text; the new opening below reports the last one.
    }
    password = newPassword;
    QString openFailure;
    try {
        db = session->OpenDatabase(connect, user, password, 3);
    } catch (const std::exception& e) {
        openFailure = TextOf(e);
    }
    const QString serverText = session->LastServerErrText();
    if (!serverText.isEmpty())
        return serverText;
    if (db)
        return QString();
    return openFailure;
}

void SessionOpener::Finish(const Opened& opened, const QString& action)
{
    SetModuleInfo(opened.database, QStringLiteral("Trelvic"), action);
    if (!gAutoCommit && opened.session)
        opened.session->BeginTrans();
}
