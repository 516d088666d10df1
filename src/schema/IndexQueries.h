#pragma once

#include "objects/PanelQuery.h"

#include <QString>

// The dictionary queries of the index editor, each with the owner and name it binds.
class IndexQueries {
public:
    static PanelQuery IndexType(const QString& owner, const QString& name);
    // The columns of the index with their types, or its expressions (a function-based
    // index), in key order.
    static PanelQuery Columns(const QString& owner, const QString& name, bool functionBased);
    static PanelQuery Partitioning(const QString& owner, const QString& name);
    // The index's row of ALL_INDEXES, for the loader.
    static PanelQuery Definition(const QString& owner, const QString& name);
    // The same row for the Info/Stats page.
    static PanelQuery Info(const QString& owner, const QString& name);
    static QString Tablespaces();
};
