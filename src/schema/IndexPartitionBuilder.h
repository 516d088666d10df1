#pragma once

#include "schema/PartitionForm.h"
#include "schema/PartitionScript.h"

// The index partition dialog's ALTER INDEX statements: EDIT (rename, rebuild into another
// tablespace, the attributes in one MODIFY) at both levels, SPLIT at the partition level.
class IndexPartitionBuilder {
public:
    static PartitionScript Build(const PartitionForm& form);
};
