#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// Another program on the demo instance of the test's program folder: this test program
// started again for the same test, which then serves one session line by line instead of
// running the test. A test that uses peers calls ServeIfPeer() first and returns when it
// answers true.
class DemoPeer {
public:
    struct Answer {
        bool ok = false;
        int code = 0;      // the server's code of a failure
        QStringList rows;  // a query's rows, cells joined by "|"
        QString text;      // what followed "ok"
    };

    // In the peer: serves the commands of the test until "exit", then true.
    static bool ServeIfPeer();

    DemoPeer();
    ~DemoPeer();
    qint64 Pid() const;

    // "logon user/password" (answers "sid serial"), "begin", "commit", "rollback",
    // "exec SQL" (answers the rows processed), "rows SQL", "repeat N SQL" (the query N times).
    Answer Call(const QString& command);
    // The two halves of Call, for peers that work at the same time.
    void Send(const QString& command);
    Answer Receive();
    Answer Logon(const QString& credentials = QStringLiteral("demo/demo"));
    // Ends the peer as the system ends a program that is killed: no chance to leave.
    void KillHard();
    // Asks the peer to end and waits for it.
    void Exit();

private:
    std::unique_ptr<QProcess> m_process;
};
