#pragma once

#include "dba/security/ChangeScript.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// What a two-list grant tab grants: roles, system privileges or resource consumer groups.
enum class GrantMember { Role, System, Consumer };

// A check cell: the state shown and the state it was loaded or added with.
struct GrantCheck {
    bool shown = false;
    bool loaded = false;
    bool Changed() const { return shown != loaded; }
};

// A granted-list row. Removed rows stay (hidden) so that their revoke is written.
struct GrantRow {
    enum State { Removed = -1, New = 0, Loaded = 1 };
    QString name;
    State state = New;
    GrantCheck admin, deflt;
};

// The state of one two-list grant tab apart from its widgets: the entries not granted, the
// granted rows with their states and check cells, and the statements that turn the loaded
// state into the edited one. Names compare exactly, case included.
class GrantListModel {
public:
    GrantListModel(GrantMember member, bool user);

    GrantMember Member() const { return m_member; }
    bool User() const { return m_user; }
    // The granted list's check columns ("Admin", "Default") for this member and grantee kind.
    QStringList CheckKeys() const;
    bool Has(const QString& key) const { return CheckKeys().contains(key); }

    const QStringList& Available() const { return m_available; }
    const QVector<GrantRow>& Rows() const { return m_rows; }
    // The rows shown (not removed), as indices into Rows(), in order.
    QVector<int> Shown() const;

    void SetAvailable(const QStringList& names) { m_available = names; }
    // Granted rows from records (name, admin option, default); "YES" checks a cell. asNew: a
    // copy's rows, new so that each is granted.
    void SetGranted(const QVector<QStringList>& records, bool asNew);
    void Clear();

    // The available entries named move over; one removed before comes back as loaded.
    // admin and deflt: the check boxes' states for new rows.
    void Add(const QStringList& names, bool admin, bool deflt);
    // The rows (indices into Rows()) go back to the available list: loaded ones are hidden
    // as removed, new ones deleted.
    void Remove(QVector<int> rows);
    // A click on a check cell. A consumer group's "Default" is exclusive and stays checked.
    void Toggle(int row, const QString& key);
    void SetChecks(const QVector<int>& rows, const QString& key, bool on);
    // A header click: sorts by that column (0 the name, then the check columns), its order
    // turned round at each click. Removed rows move with the others.
    void SortGranted(int column);
    void SortAvailable();

    // The changes as statements for grantee, empty when nothing changed.
    ScriptSection GetSQL(const QString& grantee) const;

private:
    GrantCheck* Cell(GrantRow& row, const QString& key) const;
    int IndexOf(const QString& name) const;
    // Every row in order: a removed one revoked, a new one granted, a loaded one whose option
    // changed granted again, after a revoke when it was switched off; returns those.
    QVector<const GrantRow*> Walk(const std::function<void(const GrantRow&)>& revoke,
                                  const std::function<void(const GrantRow&)>& grant) const;
    ScriptSection RoleSQL(const QString& grantee) const;
    ScriptSection SystemSQL(const QString& grantee) const;
    ScriptSection ConsumerSQL(const QString& grantee) const;

    GrantMember m_member;
    bool m_user;
    QStringList m_available;
    QVector<GrantRow> m_rows;
    QVector<int> m_sortOrder = QVector<int>(3, 0); // per granted column: 1 ascending, 2 descending
    int m_availableOrder = 0;
};
