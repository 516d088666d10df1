#pragma once

#include "schema/LoadedField.h"
#include "schema/ParallelFields.h"
#include "schema/PhysicalAttributes.h"

#include <QHash>
#include <QString>

// What the index editor shows of one index, each field with its loaded value, and the rules
// that keep the Storage and Options pages consistent while the user edits them. The panel's
// widgets mirror it; the loader and the user's clicks both go through these methods, so a
// loaded state follows the same rules as one the user makes.
class IndexForm : public ParallelFields {
public:
    IndexForm();

    LoadedField txtTBName; // its tag is set by LoadIndex
    LoadedField cmbOwner;
    LoadedField cmbTablespace;
    LoadedField cmbUser, cmbUserTable;
    LoadedField chkUnique, chkBitmap, chkReverse, chkUnsorted;
    PhysicalAttributes attributes;

    // The editing state of an existing index: owner shown and fixed, the table's fields and
    // the kind boxes fixed, units in kilobytes, buffer pool DEFAULT.
    void InitObject(const QString& owner);

    // Fills the definition from the index's row of ALL_INDEXES (column name -> display text;
    // an empty map for an index the dictionary has no row for) and writes the tags.
    void Load(const QHash<QString, QString>& row);

    // The pages' click and change handling.
    void ClickLogging(bool checked);
    void ClickNoLogging(bool checked);
    void SetDegreeText(const QString& text);
    void ClickUnlimited(bool checked);
    void ClickReverse(bool checked);
    void ClickUnsorted(bool checked);

    // What a statement that ran took into the index: its fields' loaded values become the
    // values they now hold, so that the next Apply leaves it out.
    enum class Part { Rename, Attributes, Parallel, Logging };
    void Applied(Part part);

    // Bytes as the pages show them: kilobytes, rounded half to even; empty for no number.
    static QString Kilobytes(const QString& bytes);
};
