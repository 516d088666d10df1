#include "dba/security/ObjectGrantRows.h"

#include "dba/security/ObjectPrivilegeTable.h"
#include "dba/security/SecurityNames.h"

#include <algorithm>

void ObjectGrantRows::Load(const QVector<QStringList>& rows, bool asNew)
{
    m_rows.clear();
    m_rows.reserve(rows.size());
    for (const QStringList& r : rows) {
        ObjectGrantRow g;
        g.privilege = r.value(0);
        g.schema = r.value(1);
        g.object = r.value(2);
        g.type = r.value(4);
        if (m_user)
            g.option = g.loadedOption = r.value(3) == QLatin1String("YES");
        g.mark = asNew ? 0 : 1;
        m_rows << g;
    }
}

int ObjectGrantRows::Add(const QString& privilege, const QString& schema, const QString& object, const QString& type,
                         bool option)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        ObjectGrantRow& g = m_rows[i];
        if (g.privilege == privilege && g.schema == schema && g.object == object) {
            if (g.mark == -1)
                g.mark = 1;
            return i;
        }
    }
    ObjectGrantRow g;
    g.privilege = privilege;
    g.schema = schema;
    g.object = object;
    g.type = type;
    g.option = m_user && option;
    m_rows << g;
    return int(m_rows.size()) - 1;
}

void ObjectGrantRows::Remove(QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int k = int(rows.size()) - 1; k >= 0; --k) {
        const int i = rows[k];
        if (i < 0 || i >= m_rows.size())
            continue;
        if (m_rows[i].mark == 1)
            m_rows[i].mark = -1;
        else if (m_rows[i].mark != -1)
            m_rows.remove(i);
    }
}

void ObjectGrantRows::SetOption(int row, bool on)
{
    if (m_user && row >= 0 && row < m_rows.size())
        m_rows[row].option = on;
}

void ObjectGrantRows::Sort(int column, bool descending)
{
    const auto key = [column](const ObjectGrantRow& g) {
        switch (column) {
        case 0: return g.privilege;
        case 1: return g.schema;
        case 2: return g.object;
        default: return g.option ? QStringLiteral("1") : QStringLiteral("0");
        }
    };
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const ObjectGrantRow& a, const ObjectGrantRow& b) {
        const int c = QString::compare(key(a), key(b), Qt::CaseInsensitive);
        return descending ? c > 0 : c < 0;
    });
}

QString ObjectGrantRows::Grant(const ObjectGrantRow& row, const QString& grantee, bool option)
{
    return QStringLiteral("GRANT ") + row.privilege + QStringLiteral(" ON ")
           + ObjectPrivilegeTable::Target(row.type, row.schema, row.object) + QStringLiteral(" TO ")
           + SecurityNames::Quoted(grantee) + u' ' + (option ? QStringLiteral("WITH GRANT OPTION") : QString());
}

QString ObjectGrantRows::Revoke(const ObjectGrantRow& row, const QString& grantee)
{
    return QStringLiteral("REVOKE ") + row.privilege + QStringLiteral(" ON ")
           + ObjectPrivilegeTable::Target(row.type, row.schema, row.object) + QStringLiteral(" FROM ")
           + SecurityNames::Quoted(grantee);
}

ScriptSection ObjectGrantRows::GetSQL(const QString& grantee) const
{
    ScriptSection s;
    s.heading = QStringLiteral("Granted Object Privileges");
    for (const ObjectGrantRow& g : m_rows) {
        if (g.mark == -1) {
            s.statements << Revoke(g, grantee);
        } else if (g.mark == 0) {
            s.statements << Grant(g, grantee, m_user && g.option);
        } else if (m_user && g.option != g.loadedOption) {
            if (g.option) {
                s.statements << Grant(g, grantee, true);
            } else {
                const QString note = QStringLiteral("-- The REVOKE also takes back what %1 granted of %2 on %3 with the grant option\r\n")
                                         .arg(SecurityNames::Quoted(grantee), g.privilege,
                                              ObjectPrivilegeTable::Target(g.type, g.schema, g.object));
                s.statements << note + Revoke(g, grantee) << Grant(g, grantee, false);
            }
        }
    }
    return s;
}
