#pragma once

#include "dba/security/ChangeScript.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// One row of the Object tab's granted privileges.
struct ObjectGrantRow {
    QString privilege, schema, object;
    // The object's type: a directory is named without its schema.
    QString type;
    bool option = false;       // the grant option shown now (users only)
    bool loadedOption = false; // the one it was loaded with; an added row holds false
    // 1 loaded, -1 loaded and taken out by the user (kept hidden, so that it is revoked),
    // 0 added, also every row of a load as new.
    int mark = 0;
    bool Hidden() const { return mark == -1; }
};

// The Object tab's granted privileges as loaded and as edited, and the GRANT and REVOKE
// statements between the two. The rows and their marks are all it remembers of the load.
class ObjectGrantRows {
public:
    // A role holds no grant option.
    void SetUser(bool user) { m_user = user; }
    bool IsUser() const { return m_user; }

    // The dictionary's rows (privilege, owner, table_name, grantable, type), in their order.
    void Load(const QVector<QStringList>& rows, bool asNew);
    void Clear() { m_rows.clear(); }

    // The row index; a privilege on an object that a row holds already adds nothing, and one
    // the user took out comes back as loaded, with the grant option it had.
    int Add(const QString& privilege, const QString& schema, const QString& object, const QString& type, bool option);
    // A loaded row is hidden, an added one deleted; rows are indices into Rows().
    void Remove(QList<int> rows);
    void SetOption(int row, bool on);
    // In that column's order: 0 privilege, 1 schema, 2 object, 3 grant option; stable, the
    // hidden rows sorted with the others.
    void Sort(int column, bool descending);

    const QVector<ObjectGrantRow>& Rows() const { return m_rows; }
    int Count() const { return int(m_rows.size()); }

    // The statements for grantee, in row order under "Granted Object Privileges". A grant
    // option switched on is a GRANT ... WITH GRANT OPTION alone (a REVOKE first would leave
    // nothing should the GRANT fail); switched off it is a REVOKE and a GRANT, the REVOKE led
    // by a comment line, since it also takes back what the grantee granted on with it.
    ScriptSection GetSQL(const QString& grantee) const;

    // A GRANT without the option ends in a blank, as the script has always shown it.
    static QString Grant(const ObjectGrantRow& row, const QString& grantee, bool option);
    static QString Revoke(const ObjectGrantRow& row, const QString& grantee);

private:
    bool m_user = true;
    QVector<ObjectGrantRow> m_rows;
};
