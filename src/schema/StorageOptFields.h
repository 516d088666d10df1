#pragma once

#include "schema/LoadedField.h"
#include "schema/ParallelFields.h"

#include <QHash>
#include <QString>

// What the storage option sub-panel holds: parallel execution with its degree, LOGGING or
// NOLOGGING, CACHE or NOCACHE, each with its loaded value, and the clause texts of a CREATE
// statement (what is checked) and of an ALTER statement (what the user changed to checked).
class StorageOptFields : public ParallelFields {
public:
    StorageOptFields();

    LoadedField chkLogging, chkNoLogging, chkCache, chkNOCACHE;

    // Nothing checked, Default selected, the degree closed; these become the loaded values.
    void InitControl();
    // Fills the options from a row of ALL_TABLES (column -> text, blanks trimmed): a degree
    // other than 1 shows as a value under a clear Parallel box.
    void Load(const QHash<QString, QString>& row);

    // The boxes' rules: a pair is never both checked.
    void ClickLogging(bool checked);
    void ClickNoLogging(bool checked);
    void ClickCache(bool checked);
    void ClickNoCache(bool checked);

    QString GetSQLCreate() const;
    QString GetSQLAlter() const;
};
