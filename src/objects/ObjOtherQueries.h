#pragma once

#include "objects/PanelQuery.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The grid queries of the stored-object panel's tabs and the statements of its commands.
// Each query binds the owner and name it is given.
class ObjOtherQueries {
public:
    // The owner's grants on the object; the object's schema is matched too, so that a
    // same-named object of another schema never lends its grants.
    static PanelQuery Grants(bool selectAnyTable, const QString& owner, const QString& name);
    static PanelQuery Synonyms(const QString& owner, const QString& name);
    // The NAME/VALUE record of the Info tab (kinds 6 to 9); empty sql for other kinds.
    static PanelQuery Info(int kind, const QString& owner, const QString& name);
    // One row per column the trigger uses.
    static PanelQuery TriggerColumns(const QString& owner, const QString& name);
    static PanelQuery ConstraintColumns(const QString& owner, const QString& name);
    // The unit's errors in line order.
    static PanelQuery Errors(const QString& owner, const QString& name, const QString& type);

    // REVOKE privilege ON "owner"."object" FROM "grantee".
    static QString RevokeStatement(const QString& privilege, const QString& owner, const QString& object,
                                   const QString& grantee);
    // One statement per grant (grantee, privilege), each ending in ";" and CR LF.
    static QString RevokeAllScript(const QVector<QPair<QString, QString>>& grants, const QString& owner,
                                   const QString& object);
    // A name inside double quotes, inner quotes doubled.
    static QString Quoted(const QString& name);
};
