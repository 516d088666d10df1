#include "monitor/sessions/clsTableNK.h"

#include "common/TextUtil.h"
#include "common/Versions.h"
#include "companion/RptCommon.h"
#include "monitor/MonitorFormat.h"
#include "monitor/shell/GetMainRecordSet.h"
#include "monitor/shell/MonitorGlobals.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"

#include <QDateTime>

#include <algorithm>
#include <numeric>
#include <stdexcept>

std::unique_ptr<clsTableNK> gSessTable;

const QString clsTableNK::kSessionQuery = QStringLiteral(
    "select SID, SERIAL#, USERNAME, MACHINE, PROGRAM, MODULE, ACTION, LOCKWAIT, STATUS, SQL_ADDRESS  from v$session ");
const QString clsTableNK::kEventQuery = QStringLiteral("select sid, event, time_waited from v$session_event");
const QString clsTableNK::kEventQuery92 = QStringLiteral("select sid+1, event, time_waited from v$session_event");
const QString clsTableNK::kStatQuery = QStringLiteral("select sid, statistic#, value from v$sesstat where value > 0");
const QString clsTableNK::kStatNameQuery = QStringLiteral("select statistic#, name from v$statname");

namespace {

// A field's text as a 32-bit whole number, rounded halves to even.
qint32 Long(const QString& text)
{
    double v = 0;
    if (!ParseNumber(text, &v))
        throw std::runtime_error("Type mismatch");
    const double r = MonitorFormat::RoundHalfEven(v);
    if (r < -2147483648.0 || r > 2147483647.0)
        throw std::runtime_error("Overflow");
    return qint32(r);
}

double Number(const QString& text)
{
    double v = 0;
    if (!ParseNumber(text, &v))
        throw std::runtime_error("Type mismatch");
    return v;
}

bool Numeric(const QString& text, double& v) { return ParseNumber(text, &v); }

// The rows of the shared result set; a query that failed raises its text.
OraDynaset& Rows(const QString& sql)
{
    const QString error = GetMainRecordSet(sql, 0);
    if (!error.isEmpty())
        throw OraError::Program(error);
    if (!gPerfDynaset)
        throw std::runtime_error("Object variable or With block variable not set");
    return *gPerfDynaset;
}

void ShowFailure(const std::exception& e)
{
    const QString server = gPerfDatabase ? gPerfDatabase->LastServerErrText() : QString();
    MsgBox(server.isEmpty() ? OraError::TextOf(e) : server);
}

} // namespace

bool clsTableNK::CompKey(const QString& k1, const QString& k2)
{
    double a = 0, b = 0;
    if (Numeric(k2, b) && Numeric(k1, a))
        return MonitorFormat::RoundHalfEven(a) < MonitorFormat::RoundHalfEven(b);
    return QString::compare(k1, k2, Qt::CaseSensitive) < 0;
}

void clsTableNK::SortBySidKey(std::vector<qint32>& pSId, std::vector<qint32>& pSerial, std::vector<QString>& pKey,
                              std::vector<double>& pV, int pItems)
{
    // Each (sid, key) occurs once, so any correct sort gives the one order.
    std::vector<int> order(std::size_t(std::max(pItems, 0)));
    std::iota(order.begin(), order.end(), 0);
    std::vector<double> numbers(order.size());
    std::vector<char> numeric(order.size());
    for (int i : order)
        numeric[std::size_t(i)] = Numeric(pKey[std::size_t(i)], numbers[std::size_t(i)]);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const std::size_t x = std::size_t(a), y = std::size_t(b);
        if (pSId[x] != pSId[y])
            return pSId[x] < pSId[y];
        if (numeric[x] && numeric[y])
            return MonitorFormat::RoundHalfEven(numbers[x]) < MonitorFormat::RoundHalfEven(numbers[y]);
        return QString::compare(pKey[x], pKey[y], Qt::CaseSensitive) < 0;
    });
    auto permute = [&order](auto& v) {
        auto copy = v;
        for (std::size_t i = 0; i < order.size(); ++i)
            v[i] = copy[std::size_t(order[i])];
    };
    permute(pSId);
    permute(pSerial);
    permute(pKey);
    permute(pV);
}

QString clsTableNK::GetSValue(int pIdx, int psKey) const
{
    const SessionRec& s = m_sessions.at(std::size_t(pIdx));
    QString v;
    switch (psKey) {
    case 0: v = QString::number(s.sid); break;
    case 1: v = QString::number(s.serial); break;
    case 2: v = s.username; break;
    case 3: v = s.machine; break;
    case 4: v = s.program; break;
    case 5: v = s.module; break;
    case 6: v = s.action; break;
    case 7: v = s.lockwait; break;
    case 8: v = s.status; break;
    case 9: v = s.sqlAddress; break;
    default: return QString();
    }
    return v.remove(QChar(0));
}

bool clsTableNK::CompSess(int i, int j, int psKey) const
{
    if (psKey < 0 || psKey > 9)
        return false;
    const SessionRec& a = m_sessions.at(std::size_t(i));
    const SessionRec& b = m_sessions.at(std::size_t(j));
    if (psKey == 0)
        return a.sid < b.sid;
    if (psKey == 1)
        return a.serial < b.serial;
    return QString::compare(GetSValue(i, psKey), GetSValue(j, psKey), Qt::CaseSensitive) < 0;
}

void clsTableNK::SortSession(int psKey)
{
    const int n = GetNumSess();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (CompSess(i, j, psKey))
                std::swap(m_sessions[std::size_t(i)], m_sessions[std::size_t(j)]);
}

int clsTableNK::FindSession(qint32 sid) const
{
    int lo = 0, hi = GetNumSess() - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const qint32 s = m_sessions[std::size_t(mid)].sid;
        if (s == sid)
            return mid;
        if (sid < s)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}

int clsTableNK::FindItem(const ItemList& list, qint32 sid, const QString& key)
{
    int lo = 0, hi = list.count() - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const qint32 s = list.sid[std::size_t(mid)];
        const QString& k = list.key[std::size_t(mid)];
        if (sid < s || (sid == s && CompKey(key, k)))
            hi = mid - 1;
        else if (s < sid || (sid == s && CompKey(k, key)))
            lo = mid + 1;
        else
            return mid;
    }
    return -1;
}

double clsTableNK::GetItemValue(qint32 sid, const QString& key, int column, int kind) const
{
    const ItemList& list = List(column, kind);
    const int at = FindItem(list, sid, key);
    return at < 0 ? 0 : list.value[std::size_t(at)];
}

double clsTableNK::GetValueD(qint32 pSId, const QString& pKey, int idx, bool pDeta, int vType) const
{
    if (!pDeta)
        return GetItemValue(pSId, pKey, idx, vType);
    if (idx == 0) {
        if (pS == -1)
            return 0;
        return GetItemValue(pSId, pKey, 0, vType) - GetItemValue(pSId, pKey, pMaxCol, vType);
    }
    if (idx == 1 && pS == -1)
        return 0;
    return GetItemValue(pSId, pKey, idx, vType) - GetItemValue(pSId, pKey, idx - 1, vType);
}

void clsTableNK::NextCounter()
{
    if (m_counter == -1)
        m_counter = pS < 0 ? 1 : (pS + 1 > pMaxCol ? 0 : pS + 1);
    else if (m_counter != pE)
        m_counter = m_counter + 1 > pMaxCol ? 0 : m_counter + 1;
}

void clsTableNK::NextColumn()
{
    ++pE;
    if (pE > pMaxCol) {
        pE = 0;
        pS = 1;
    }
    if (pS >= 0)
        pS = pE + 1 > pMaxCol ? 0 : pE + 1;
}

clsTableNK::ItemList clsTableNK::ReadItems(const QString& sql)
{
    OraDynaset& dyn = Rows(sql);
    ItemList list;
    const qint64 n = dyn.RecordCount();
    list.sid.reserve(std::size_t(n));
    if (n > 0)
        dyn.MoveFirst();
    while (!dyn.IsEOF()) {
        list.sid.push_back(Long(GetFieldString(dyn, 0)));
        list.key.push_back(GetFieldString(dyn, 1));
        list.value.push_back(Number(GetFieldString(dyn, 2)));
        dyn.MoveNext();
    }
    list.serial.assign(list.sid.size(), 0);
    SortBySidKey(list.sid, list.serial, list.key, list.value, list.count());
    for (std::size_t k = 0; k < list.sid.size(); ++k) {
        const int s = FindSession(list.sid[k]);
        if (s >= 0)
            list.serial[k] = m_sessions[std::size_t(s)].serial;
    }
    return list;
}

void clsTableNK::LoadRec(const QVariant& pNow)
{
    try {
        if (m_items.empty())
            throw std::out_of_range("Subscript out of range");
        if (gPerfDatabase)
            gPerfDatabase->LastServerErrReset();
        // A session query that failed leaves the ring where it was.
        OraDynaset& dyn = Rows(kSessionQuery);
        NextColumn();
        m_sampleTimes[std::size_t(pE)] = pNow.isNull() ? QVariant(QDateTime::currentDateTime()) : pNow;
        std::vector<SessionRec> sessions;
        sessions.reserve(std::size_t(std::max<qint64>(0, dyn.RecordCount())));
        if (dyn.RecordCount() > 0)
            dyn.MoveFirst();
        while (!dyn.IsEOF()) {
            SessionRec s;
            s.sid = Long(GetFieldString(dyn, 0));
            s.serial = Long(GetFieldString(dyn, 1));
            QString* texts[] = {&s.username, &s.machine, &s.program, &s.module, &s.action, &s.lockwait, &s.status, &s.sqlAddress};
            for (int f = 0; f < 8; ++f)
                *texts[f] = GetFieldString(dyn, f + 2);
            sessions.push_back(std::move(s));
            dyn.MoveNext();
        }
        m_sessions = std::move(sessions);
        SortSession(0);
        const bool shifted = dbVersion.left(7) == QLatin1String("9.2.0.1") || dbVersion.left(7) == QLatin1String("9.2.0.2");
        m_items[std::size_t(pE)][0] = ReadItems(shifted ? kEventQuery92 : kEventQuery);
        m_items[std::size_t(pE)][1] = ReadItems(kStatQuery);
    } catch (const std::exception& e) {
        ShowFailure(e);
    }
    gPerfDynaset.reset();
}

void clsTableNK::SetMax(int pMC)
{
    pMaxCol = pMC;
    m_items.assign(std::size_t(pMC) + 1, {});
    m_sampleTimes.assign(std::size_t(pMC) + 1, QVariant());
    dbVersion = GetRDBMSVersion(gPerfDatabase);
    LoadStatNames();
}

void clsTableNK::LoadStatNames()
{
    try {
        if (gPerfDatabase)
            gPerfDatabase->LastServerErrReset();
        OraDynaset& dyn = Rows(kStatNameQuery);
        std::vector<QString> names;
        if (dyn.RecordCount() > 0)
            dyn.MoveFirst();
        while (!dyn.IsEOF()) {
            const qint32 number = Long(GetFieldString(dyn, 0));
            if (number < 0)
                throw std::out_of_range("Subscript out of range");
            // Sized to the highest number read.
            if (std::size_t(number) >= names.size())
                names.resize(std::size_t(number) + 1);
            names[std::size_t(number)] = GetFieldString(dyn, 1);
            dyn.MoveNext();
        }
        m_statNames = std::move(names);
    } catch (const std::exception& e) {
        ShowFailure(e);
    }
}

int clsTableNK::Item(const QString& pIdx) const { return Long(pIdx); }

QString clsTableNK::GetSID(int pCol, const QString& pIdx, int vType) const
{
    return QString::number(List(pCol, vType).sid.at(std::size_t(Item(pIdx))));
}

QString clsTableNK::GetSerial(int pCol, const QString& pIdx, int vType) const
{
    return QString::number(List(pCol, vType).serial.at(std::size_t(Item(pIdx))));
}

double clsTableNK::GetValue(int pCol, const QString& pIdx, int vType) const
{
    return List(pCol, vType).value.at(std::size_t(Item(pIdx)));
}

QString clsTableNK::GetKey(int pCol, const QString& pIdx, int vType) const
{
    return List(pCol, vType).key.at(std::size_t(Item(pIdx)));
}

int clsTableNK::GetStatNameIdx(const QString& pName) const
{
    for (std::size_t i = 0; i < m_statNames.size(); ++i)
        if (m_statNames[i] == pName)
            return int(i);
    return -1;
}

int clsTableNK::GetNumItems(int pCol, int vType) const { return List(pCol, vType).count(); }
