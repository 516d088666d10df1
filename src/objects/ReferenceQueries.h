#pragma once

#include "objects/PanelQuery.h"

#include <QString>

// The two queries of the dependency tree: what the object refers to, and what refers to it.
// orderColumn 0 sorts by owner, name, type; 1 to 3 put that column first in the direction
// desc ("ASC" or "DESC"), the other two ascending behind it.
class ReferenceQueries {
public:
    static PanelQuery References(const QString& owner, const QString& name, const QString& type, int orderColumn = 0,
                                 const QString& desc = QString());
    static PanelQuery ReferencedBy(const QString& owner, const QString& name, const QString& type, int orderColumn = 0,
                                   const QString& desc = QString());
    // The direction a header click asks for, from the column's current sort image.
    static QString NextDirection(const QString& sortImage);
};
