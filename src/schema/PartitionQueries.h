#pragma once

#include "objects/PanelQuery.h"

// The partitions tab's and the partition dialogs' dictionary queries, as the server is sent
// them; owner, name and partition are bound.
class PartitionQueries {
public:
    static PanelQuery TableMethod(const QString& owner, const QString& name);
    static PanelQuery IndexMethod(const QString& owner, const QString& name);
    static PanelQuery TableKeyColumns(const QString& owner, const QString& name, bool sub);
    static PanelQuery IndexKeyColumns(const QString& owner, const QString& name, bool sub);
    static PanelQuery TablePartitions(const QString& owner, const QString& name, bool sub);
    static PanelQuery IndexPartitions(const QString& owner, const QString& name, bool sub);
    // One partition's or subpartition's stored attributes.
    static PanelQuery Attributes(bool index, bool sub, const QString& owner, const QString& name, const QString& part);
    static QString Tablespaces();
};
