#pragma once

#include "schema/PhysicalAttributes.h"

#include <QHash>
#include <QString>

// What the storage parameter sub-panel holds: the space, transaction and storage fields of a
// table or index with their loaded values, and the clause texts of a CREATE statement (what is
// filled in) and of an ALTER statement (what the user changed).
class StorageParaFields {
public:
    StorageParaFields();

    PhysicalAttributes a; // its logging and buffer-pool fields are not the panel's
    bool isSpaceInsert = false;
    QString TablespaceName;

    // Every field empty, units in kilobytes, Unlimited clear; these become the loaded values.
    void InitControl();
    // PCTUSED is written (and editable) only while on; off empties it.
    void SpaceInsert(bool on);
    void ClickUnlimited(bool checked);
    // Fills the fields from a row of ALL_TABLES (table) or ALL_INDEXES (column -> text); the
    // extent fields are then fixed. Throws std::runtime_error for a size that is no number.
    void Load(const QHash<QString, QString>& row, bool table);

    // Trimmed; PCTUSED only with SpaceInsert.
    QString GetSQLCreate() const;
    // Not trimmed; empty when nothing changed.
    QString GetSQLAlter() const;

private:
    // Unlimited or the maximum changed, once Unlimited has a loaded value.
    bool MaxExtentsDue() const;
};
