#include "dba/security/GrantListModel.h"

#include "dba/security/SecurityNames.h"

#include <algorithm>

namespace {
const QString kAdmin = QStringLiteral("Admin");
const QString kDefault = QStringLiteral("Default");

bool Yes(const QString& s) { return s == QLatin1String("YES"); }


QString AdminTail(bool admin) { return admin ? QStringLiteral(" WITH ADMIN OPTION") : QStringLiteral(" "); }
} // namespace

GrantListModel::GrantListModel(GrantMember member, bool user) : m_member(member), m_user(user) {}

QStringList GrantListModel::CheckKeys() const
{
    switch (m_member) {
    case GrantMember::Role:
        return m_user ? QStringList{kAdmin, kDefault} : QStringList{kAdmin};
    case GrantMember::System:
        return {kAdmin};
    case GrantMember::Consumer:
        return m_user ? QStringList{kAdmin, kDefault} : QStringList{};
    }
    return {};
}

QVector<int> GrantListModel::Shown() const
{
    QVector<int> out;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].state != GrantRow::Removed)
            out << i;
    return out;
}

void GrantListModel::SetGranted(const QVector<QStringList>& records, bool asNew)
{
    m_rows.clear();
    for (const QStringList& r : records) {
        GrantRow row;
        row.name = r.value(0);
        row.state = asNew ? GrantRow::New : GrantRow::Loaded;
        if (Has(kAdmin))
            row.admin.shown = row.admin.loaded = Yes(r.value(1));
        if (Has(kDefault))
            row.deflt.shown = row.deflt.loaded = Yes(r.value(2));
        m_rows << row;
    }
}

void GrantListModel::Clear() { m_rows.clear(); }

GrantCheck* GrantListModel::Cell(GrantRow& row, const QString& key) const
{
    if (!Has(key))
        return nullptr;
    return key == kAdmin ? &row.admin : &row.deflt;
}

int GrantListModel::IndexOf(const QString& name) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].name == name)
            return i;
    return -1;
}

void GrantListModel::Add(const QStringList& names, bool admin, bool deflt)
{
    for (const QString& name : names) {
        const int i = IndexOf(name);
        if (i >= 0) {
            if (m_rows[i].state == GrantRow::Removed)
                m_rows[i].state = GrantRow::Loaded;
        } else {
            GrantRow row;
            row.name = name;
            if (Has(kAdmin))
                row.admin.shown = row.admin.loaded = admin;
            if (Has(kDefault)) {
                // a consumer group's first one is the initial group
                const bool on = m_member == GrantMember::Consumer ? m_rows.isEmpty() : deflt;
                row.deflt.shown = row.deflt.loaded = on;
            }
            m_rows << row;
        }
        m_available.removeAll(name);
    }
}

void GrantListModel::Remove(QVector<int> rows)
{
    for (int r : rows)
        if (r >= 0 && r < m_rows.size() && !m_available.contains(m_rows[r].name))
            m_available << m_rows[r].name;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int k = int(rows.size()) - 1; k >= 0; --k) {
        const int r = rows[k];
        if (r < 0 || r >= m_rows.size())
            continue;
        if (m_rows[r].state == GrantRow::Loaded)
            m_rows[r].state = GrantRow::Removed;
        else if (m_rows[r].state == GrantRow::New)
            m_rows.remove(r);
    }
}

void GrantListModel::Toggle(int row, const QString& key)
{
    if (row < 0 || row >= m_rows.size())
        return;
    GrantCheck* c = Cell(m_rows[row], key);
    if (!c)
        return;
    if (m_member == GrantMember::Consumer && key == kDefault) {
        for (GrantRow& r : m_rows)
            r.deflt.shown = false;
        c->shown = true;
        return;
    }
    c->shown = !c->shown;
}

void GrantListModel::SetChecks(const QVector<int>& rows, const QString& key, bool on)
{
    for (int r : rows)
        if (r >= 0 && r < m_rows.size())
            if (GrantCheck* c = Cell(m_rows[r], key))
                c->shown = on;
}

void GrantListModel::SortGranted(int column)
{
    const QStringList keys = CheckKeys();
    if (column < 0 || column > keys.size())
        return;
    const int order = m_sortOrder[column] == 1 ? 2 : 1;
    m_sortOrder[column] = order;
    const auto key = [&](const GrantRow& r) -> QString {
        if (column == 0)
            return r.name;
        // checked before unchecked, as the pictures sort
        const bool on = keys[column - 1] == kAdmin ? r.admin.shown : r.deflt.shown;
        return on ? QStringLiteral("0") : QStringLiteral("1");
    };
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const GrantRow& a, const GrantRow& b) {
        const int c = QString::compare(key(a), key(b), Qt::CaseSensitive);
        return order == 1 ? c < 0 : c > 0;
    });
}

void GrantListModel::SortAvailable()
{
    m_availableOrder = m_availableOrder == 1 ? 2 : 1;
    std::stable_sort(m_available.begin(), m_available.end(), [this](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseSensitive);
        return m_availableOrder == 1 ? c < 0 : c > 0;
    });
}

ScriptSection GrantListModel::GetSQL(const QString& grantee) const
{
    switch (m_member) {
    case GrantMember::Role:
        return RoleSQL(grantee);
    case GrantMember::System:
        return SystemSQL(grantee);
    case GrantMember::Consumer:
        return ConsumerSQL(grantee);
    }
    return {};
}

QVector<const GrantRow*> GrantListModel::Walk(const std::function<void(const GrantRow&)>& revoke,
                                              const std::function<void(const GrantRow&)>& grant) const
{
    QVector<const GrantRow*> regranted;
    for (const GrantRow& r : m_rows) {
        if (r.state == GrantRow::Removed) {
            revoke(r);
        } else if (r.state == GrantRow::New) {
            grant(r);
        } else if (r.admin.Changed()) {
            // switched on, the grant alone adds the option; switched off, only a revoke drops it
            if (!r.admin.shown) {
                revoke(r);
                regranted << &r;
            }
            grant(r);
        }
    }
    return regranted;
}

ScriptSection GrantListModel::RoleSQL(const QString& grantee) const
{
    ScriptSection s{QStringLiteral("Granted Roles"), {}, false};
    const QString g = SecurityNames::Quoted(grantee);
    const auto revoke = [&](const GrantRow& r) { s.statements << QStringLiteral("REVOKE ") + SecurityNames::Quoted(r.name) + QStringLiteral(" FROM ") + g; };
    const auto grant = [&](const GrantRow& r) {
        s.statements << QStringLiteral("GRANT ") + SecurityNames::Quoted(r.name) + QStringLiteral(" TO ") + g + AdminTail(r.admin.shown);
    };
    // whether the server makes a role it grants a default one depends on the user's default
    // roles: a role granted, or granted again, has its Default cell said
    const bool regranted = !Walk(revoke, grant).isEmpty();
    if (m_user) {
        QStringList except;
        bool any = false, changed = regranted;
        for (const GrantRow& r : m_rows) {
            if (r.state == GrantRow::Removed)
                continue;
            any = true;
            changed = changed || r.deflt.Changed() || r.state == GrantRow::New;
            if (!r.deflt.shown)
                except << SecurityNames::Quoted(r.name);
        }
        if (any && changed)
            s.statements << (except.isEmpty() ? QStringLiteral("ALTER USER ") + g + QStringLiteral("  DEFAULT ROLE  ALL")
                                              : QStringLiteral("ALTER USER ") + g + QStringLiteral(" DEFAULT ROLE ALL EXCEPT ") + except.join(u','));
    }
    return s;
}

ScriptSection GrantListModel::SystemSQL(const QString& grantee) const
{
    ScriptSection s{QStringLiteral("Granted System Privileges"), {}, false};
    const QString g = SecurityNames::Quoted(grantee);
    const auto revoke = [&](const GrantRow& r) { s.statements << QStringLiteral("REVOKE ") + r.name + QStringLiteral(" FROM ") + g; };
    const auto grant = [&](const GrantRow& r) { s.statements << QStringLiteral("GRANT ") + r.name + QStringLiteral(" TO ") + g + AdminTail(r.admin.shown); };
    Walk(revoke, grant);
    return s;
}

ScriptSection GrantListModel::ConsumerSQL(const QString& grantee) const
{
    ScriptSection s{QStringLiteral("Granted Consumer Group"), {}, true};
    const QString g = SecurityNames::InLiteral(grantee);
    const auto revoke = [&](const GrantRow& r) {
        s.statements << QStringLiteral("BEGIN dbms_resource_manager_privs.revoke_switch_consumer_group(revokee_name => '") + g
                + QStringLiteral("',consumer_group => '") + SecurityNames::InLiteral(r.name) + QStringLiteral("');END;");
    };
    const auto grant = [&](const GrantRow& r) {
        // a role's groups carry no option
        s.statements << QStringLiteral("BEGIN dbms_resource_manager_privs.grant_switch_consumer_group(grantee_name => '") + g
                + QStringLiteral("',consumer_group => '") + SecurityNames::InLiteral(r.name)
                + (m_user && r.admin.shown ? QStringLiteral("',grant_option => TRUE);END;") : QStringLiteral("',grant_option => FALSE);END;"));
    };
    // the revoke of the initial group's privilege sets the user back to the default group
    const GrantRow* regrantedInitial = nullptr;
    for (const GrantRow* r : Walk(revoke, grant))
        if (r->deflt.shown && !regrantedInitial)
            regrantedInitial = r;
    if (m_user) {
        const GrantRow* initial = nullptr;
        for (const GrantRow& r : m_rows) {
            if (r.state == GrantRow::Removed || !r.deflt.shown)
                continue;
            if (r.state == GrantRow::New || r.deflt.Changed() || &r == regrantedInitial) {
                initial = &r;
                break;
            }
        }
        if (initial)
            s.statements << QStringLiteral("BEGIN dbms_resource_manager.set_initial_consumer_group(USER => '") + g
                    + QStringLiteral("',consumer_group => '") + SecurityNames::InLiteral(initial->name) + QStringLiteral("');END;");
    }
    return s;
}
