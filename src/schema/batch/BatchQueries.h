#pragma once

#include "objects/PanelQuery.h"

// The batch dialog's dictionary queries, the owner and type always bound.
class BatchQueries {
public:
    // The available objects of a type: schema is the schema box's text; user, the connected
    // user, names the outlines' owner (the schema box is off for them).
    static PanelQuery Objects(const QString& type, const QString& schema, const QString& user);
    // Whether the type lives in a schema (the schema box is on for it).
    static bool HasSchema(const QString& type);
    // The schema box's list; "PUBLIC" follows it.
    static QString Schemas();
    // The table that holds a constraint.
    static PanelQuery ConstraintTable(const QString& schema, const QString& constraint);
};
