#pragma once

#include <QString>
#include <QVector>

// The tabs of the session detail frame and what each shows: a view of the session panel,
// the current statement in the SQL details panel, or one query over the dynamic performance
// views bound to the session's SID (":sid"), shown as rows or as one record.
class SessionDetailTabs {
public:
    enum Kind { Panel, CurrentSql, Rows, Record };
    struct Tab {
        QString caption;
        QString key;
        Kind kind;
        int view = -1;  // the panel's view: 0 general, 1 history, 2 captured SQL
        QString sql;    // the grid tabs' query
    };

    static const QVector<Tab>& All();
    static const Tab* ByCaption(const QString& caption);
    static const Tab* ByKey(const QString& key);
    // The SID the tab's query binds; 0 or less: the query is not run. Servers whose version
    // starts "9.2.0.1" or "9.2.0.2" report wait events under the SID before.
    static qint32 BoundSid(const Tab& tab, qint32 sid, const QString& version);
    static QString CurrentSqlAddressQuery();
};
