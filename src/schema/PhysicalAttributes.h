#pragma once

#include "schema/LoadedField.h"

#include <QHash>
#include <QString>

// The storage and option fields of an index, a partition or a subpartition, and the clause
// texts written for those the user changed. Every item begins and ends with one blank; a
// field the user emptied is written as 0. The builders place the items (the index editor in
// ALTER INDEX statements of their own, the partition dialogs as lines of one statement).
class PhysicalAttributes {
public:
    LoadedField txtPCTFREE, txtPCTUSED, txtINITRANS, txtMAXTRANS;
    LoadedField txtINITIAL, cmbInit; // unit list: "Bytes", "KBytes", "MBytes"; its tag is not read
    LoadedField txtNEXT, cmbNext;
    LoadedField txtMINEXTENTS, txtMAXEXTENTS, chkUnlimited, txtPCTINCREASE, txtFREELISTS, txtFREELISTGROUPS;
    LoadedField cmbBuffer; // "DEFAULT", "KEEP", "RECYCLE"
    LoadedField chkLogging, chkNoLogging;
    // A changed unit list counts as a change of its size (the table editor's pages); the
    // index editor's never do.
    bool unitsCompared = false;

    // Fills the fields from a dictionary row (column name -> display text) and keeps their
    // tags: sizes in kilobytes, a MAX_EXTENTS of 2147483645 or more as Unlimited, a buffer
    // pool other than KEEP or RECYCLE as DEFAULT, LOGGING YES or NO as one of its boxes.
    void Load(const QHash<QString, QString>& row, bool withPctUsed);
    void ClickUnlimited(bool checked);
    void ClickLogging(bool checked);
    void ClickNoLogging(bool checked);
    // Bytes as the pages show them: kilobytes, rounded half to even; empty for no number.
    static QString Kilobytes(const QString& bytes);

    // PCTFREE, [PCTUSED,] INITRANS, MAXTRANS; PCTUSED only for table partitions and subpartitions.
    QString GetAttributeItems(bool withPctUsed) const;
    // INITIAL, NEXT, MINEXTENTS, MAXEXTENTS, PCTINCREASE, FREELISTS, FREELIST GROUPS, BUFFER_POOL.
    // Throws std::runtime_error when Unlimited was never loaded.
    QString GetStorageItems() const;
    // The logging item: LOGGING is due when its box was changed and is checked, NOLOGGING
    // likewise; the two are tested apart (the pages keep at most one checked), and unchecking
    // a box writes nothing. Throw std::runtime_error when the boxes were never loaded.
    bool LoggingDue() const;
    bool NoLoggingDue() const;
    // The changed items as the partition statements write them: attributes, STORAGE, then
    // the logging item, each on a line of its own ended by lineEnd; empty when nothing changed.
    QString PartitionLines(bool withPctUsed, const QString& lineEnd) const;
};
