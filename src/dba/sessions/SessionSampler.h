#pragma once

#include "dba/sessions/clsMyTable.h"
#include "ora/OraPtr.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// The samples the session details keep of one session: its row (V$SESSION with its wait and
// process), its V$SESSTAT values and its V$SESSION_EVENT wait times, each sample one row of
// the three histories, tagged with the server's SYSDATE, at most 60 rows each.
//
// Reading (Read) touches only the database and runs on a worker; Apply changes the
// histories and runs on the thread that owns them. A statement's text is read once per
// address: the request names the addresses whose text a history row already holds.
class SessionSampler {
public:
    static constexpr int kMaxSampleRows = 60;

    struct Request {
        qint32 sid = 0;
        bool sessionColumns = false; // the histories need their columns built
        bool statColumns = false;
        bool eventColumns = false;
        bool captureSql = true;      // read the statement text of the sample
        bool autoFormat = false;
        QSet<QString> heldTexts;     // SQL addresses whose text a history row holds
        qint32 serial = -1;          // of the newest row: another one makes the held texts void
    };
    struct Sample {
        QString error;               // a failed query: the server's text
        bool found = false;          // the session row came back
        double time = 0;             // SYSDATE as days since 30 December 1899
        QStringList sessionFields;   // when the request asked for the columns
        QStringList sessionValues;   // display texts in the query's order
        qint32 maxStatistic = -1, maxEvent = -1;
        QVector<QPair<qint32, QString>> statNames, eventNames;
        QVector<QPair<qint32, QString>> stats;  // statistic#, value
        QVector<QPair<qint32, QString>> events; // event#, time waited
        bool textRead = false;
        QString sqlText;
        QString textError;
    };

    static QString SessionQuery();
    static QString StatQuery();
    static QString EventQuery();
    static QString SqlTextQuery();
    static QString CapturedSqlQuery(const QStringList& addresses);
    // The SID the wait-event query binds: one less on servers whose version starts
    // "9.2.0.1" or "9.2.0.2", which report wait events under it.
    static qint32 EventSid(qint32 sid, const QString& version);

    // The queries of one sample, in order; stops at the first failure (what was read stays).
    static Sample Read(const OraDatabasePtr& db, const Request& request, const QString& version);
    // A statement's text from its pieces; a failure leaves the text empty and says why.
    static QString ReadSqlText(const OraDatabasePtr& db, const QString& address, bool autoFormat, QString* error);
    // The texts of the captured statements by address, one query for all; statements that
    // have left the shared pool are missing.
    static QHash<QString, QString> ReadCapturedTexts(const OraDatabasePtr& db, const QStringList& addresses);

    // The histories belong to one session: a new SID or serial number empties their rows
    // (their columns stay, so the statistic numbers keep their columns).
    void Prepare(qint32 sid, qint32 serial);
    Request NextRequest(qint32 sid) const;
    // Appends the sample to the three histories; false when the session was not found or
    // its row could not be read. A sample of another serial number under the same SID
    // (the SID was reused) starts the histories anew.
    bool Apply(const Sample& sample);

    clsMyTable& SessionTable() { return m_session; }
    clsMyTable& StatTable() { return m_stat; }
    clsMyTable& EventTable() { return m_event; }
    const clsMyTable& SessionTable() const { return m_session; }
    const clsMyTable& StatTable() const { return m_stat; }
    const clsMyTable& EventTable() const { return m_event; }
    qint32 LastSampleRow() const { return m_lastSampleRow; }
    qint32 PreparedSid() const { return m_sid; }
    QString CurrentSqlAddress() const { return m_currentSqlAddress; }
    void setCaptureSql(bool on) { m_captureSql = on; }
    bool CaptureSql() const { return m_captureSql; }
    void setAutoFormat(bool on) { m_autoFormat = on; }

private:
    static void AppendRow(clsMyTable& t, double time);
    void EmptyRows();

    clsMyTable m_session, m_stat, m_event;
    qint32 m_sid = 0;
    qint32 m_serial = -1;
    qint32 m_lastSampleRow = 0;
    QString m_currentSqlAddress;
    bool m_captureSql = true;
    bool m_autoFormat = false;
};
