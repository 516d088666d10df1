#pragma once

#include <QString>
#include <QVariant>

#include <array>
#include <memory>
#include <vector>

// The per-session counters of the instance: each load samples every session of v$session,
// every session's wait times (v$session_event) and statistic values (v$sesstat) into the
// next column of a ring of columns 0 to pMaxCol. An item is keyed by the session's SID and
// a key: the event name (kind 0) or the statistic number (kind 1). The newest session list
// lies beside the ring. Loads run through the main window's runner on the monitor's
// connection; the table never releases that connection.
class clsTableNK {
public:
    struct SessionRec {
        qint32 sid = 0;
        qint32 serial = 0;
        QString username, machine, program, module, action, lockwait, status, sqlAddress;
    };

    static const QString kSessionQuery;
    static const QString kEventQuery;
    static const QString kEventQuery92; // 9.2.0.1 and 9.2.0.2 report each row under the SID before
    static const QString kStatQuery;
    static const QString kStatNameQuery;

    QString dbVersion;
    QVariant isKeyNum;
    int pS = -1;
    int pE = 0;
    QString sqlLoad;
    int pMaxCol = 0;

    // True when k1 sorts before k2: as whole numbers when both read as numbers, else as texts.
    static bool CompKey(const QString& k1, const QString& k2);
    // The first pItems entries of the four arrays ascending by (sid, key).
    static void SortBySidKey(std::vector<qint32>& pSId, std::vector<qint32>& pSerial, std::vector<QString>& pKey,
                             std::vector<double>& pV, int pItems);

    int GetNumSess() const { return int(m_sessions.size()); }
    // Field psKey (0 SID ... 9 SQL_ADDRESS) of a session as text without NUL characters; ""
    // for a field number outside 0 to 9.
    QString GetSValue(int pIdx, int psKey) const;
    bool CompSess(int i, int j, int psKey) const;
    // Ascending by one field, by the exchange loop whose order of equal fields readers see.
    void SortSession(int psKey);

    // The value of item (pSId, pKey) of kind vType in column idx, 0 when absent; with pDeta
    // its growth since the column before, negative growth included.
    double GetValueD(qint32 pSId, const QString& pKey, int idx, bool pDeta, int vType) const;

    void ResetCounter() { m_counter = -1; }
    int GetCounter() const { return m_counter; }
    void NextCounter();
    bool LastOfCounter() const { return m_counter == pE; }

    // One sample, stamped pNow or the current date and time when it is null. A failure is
    // shown; a failed session query leaves the ring where it was.
    void LoadRec(const QVariant& pNow = QVariant());
    // Sizes the ring to columns 0 to pMC, reads the server's version and the statistic names.
    void SetMax(int pMC);
    QVariant GetColumnValue(int pIdx) const { return m_sampleTimes.at(std::size_t(pIdx)); }
    QString GetSID(int pCol, const QString& pIdx, int vType) const;
    QString GetSerial(int pCol, const QString& pIdx, int vType) const;
    double GetValue(int pCol, const QString& pIdx, int vType) const;
    QString GetKey(int pCol, const QString& pIdx, int vType) const;
    // The lowest statistic number of the name (exact), -1 when none.
    int GetStatNameIdx(const QString& pName) const;
    int GetNumItems(int pCol, int vType) const;
    void NextColumn();

private:
    struct ItemList {
        std::vector<qint32> sid, serial;
        std::vector<QString> key;
        std::vector<double> value;
        int count() const { return int(sid.size()); }
    };

    const ItemList& List(int pCol, int vType) const { return m_items.at(std::size_t(pCol)).at(std::size_t(vType)); }
    int Item(const QString& pIdx) const;
    int FindSession(qint32 sid) const;
    static int FindItem(const ItemList& list, qint32 sid, const QString& key);
    double GetItemValue(qint32 sid, const QString& key, int column, int kind) const;
    // The rows of a query on the shared result set: sid, key, value.
    ItemList ReadItems(const QString& sql);
    void LoadStatNames();

    std::vector<SessionRec> m_sessions;
    std::vector<std::array<ItemList, 2>> m_items;
    std::vector<QString> m_statNames;
    std::vector<QVariant> m_sampleTimes;
    int m_counter = -1;
};

// The one per-session counter table the session tree reads; whoever samples it sets it.
extern std::unique_ptr<clsTableNK> gSessTable;
