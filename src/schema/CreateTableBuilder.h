#pragma once

#include "schema/TableDesign.h"

// Composes the CREATE TABLE statement of a design: one text, CR LF line breaks, no
// terminator. Names go between double quotes as the design holds them.
class CreateTableBuilder {
public:
    // Why the design cannot be composed (a name holding a double quote, a named constraint
    // without a type), or "" when it can. Checked before anything is built or sent.
    static QString Refusal(const TableDesign& design);
    static QString Text(const TableDesign& design);

    // TABLESPACE, attributes, STORAGE, PARALLEL and the LOGGING/NOLOGGING/CACHE words;
    // withCache false leaves out the caching words (CREATE INDEX).
    static QString PhysicalClause(const StorageOptions& s, bool withCache);
    static QString PartitionClause(const PartitionDesign& p);

    // A typed name as it is written: trimmed and upper-cased, or the text between double
    // quotes exactly when typed within them.
    static QString NormalName(const QString& typed);
    // A partition's tablespace: bare when it is a plain upper-case name, else quoted.
    static QString PartitionTablespace(const QString& name);
};
