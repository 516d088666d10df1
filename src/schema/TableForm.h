#pragma once

#include "schema/LoadedField.h"
#include "schema/ParallelFields.h"
#include "schema/PhysicalAttributes.h"

#include <QHash>
#include <QString>

// What the table editor shows of one table outside its column grid, each field with its
// loaded value, and the rules that keep the Storage and Options pages consistent while the
// user edits them. The widgets mirror it; the loader and the user's clicks both go through
// these methods.
class TableForm : public ParallelFields {
public:
    TableForm();

    LoadedField txtTBName; // its tag is the name LoadTable was given
    LoadedField txtOwner;
    LoadedField cmbTablespace;
    PhysicalAttributes attributes;
    LoadedField chkCache, chkNOCACHE;

    // Every text and check box empty, its tag too ("0" for a check box); the degree
    // controls as an unticked Parallel leaves them.
    void Clear();
    // Fills the pages from the table's row of ALL_TABLES (column name -> display text; an
    // empty map when the dictionary has no row) and keeps the tags.
    void Load(const QHash<QString, QString>& row);

    // The pages' click and change handling.
    void ClickCache(bool checked);
    void ClickNoCache(bool checked);
    void SetDegreeText(const QString& text);
};
