#pragma once

#include "dba/security/RoleGrantGrid.h"
#include "dba/security/RoleStatements.h"

#include <QString>
#include <QStringList>
#include <QVector>

// What the role editor holds of the loaded role: its identification page, what the load
// found, and the rows of its three grant grids.
struct RoleEdits {
    QString role; // the loaded name: every statement names it
    RolePage page;
    RoleRecord record;
    QVector<GrantRowState> roles, system, objects;
};

// The role editor's script: one ALTER ROLE for a changed identification, then the REVOKE
// and GRANT statements of the role, system and object grids, row by row in grid order. A
// loaded row whose option was switched on gets the GRANT alone; switched off, REVOKE and then
// GRANT. Object privileges carry no grant option: a role cannot hold one.
class RoleScript {
public:
    // The statements without their ";" (a GRANT without option ends in a blank), or false with
    // why not: no role loaded, or a name or password that cannot be quoted.
    static bool Build(const RoleEdits& edits, QStringList& statements, QString& refusal);
    // Each statement followed by ";" and CR LF.
    static QString Text(const QStringList& statements);
};
