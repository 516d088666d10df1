#pragma once

#include "schema/PartitionForm.h"
#include "schema/PartitionScript.h"

// The table partition dialog's ALTER TABLE statements for ADD, EDIT, MERGE and SPLIT of a
// partition or a subpartition. Names the dictionary gave (the table, the partition edited,
// split or merged) are quoted where SQL needs it; what the user typed goes in as typed.
// "<DEFAULT>" is never sent as a tablespace.
class TablePartitionBuilder {
public:
    static PartitionScript Build(const PartitionForm& form);
};
