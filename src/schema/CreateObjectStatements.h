#pragma once

#include "schema/CreateObjectDesigns.h"

// Composes the statements of the Create Sequence, Tablespace, Datafile, Rollback Segment,
// Redo Log Group, Synonym and Database Link dialogs: fixed fragments that carry their own
// blanks, CR LF line breaks, no terminator. Names go between double quotes as the server
// reads them (see CreateTableBuilder::NormalName); file and service names between single
// quotes with any "'" doubled.
class CreateObjectStatements {
public:
    static QString Sequence(const SequenceDesign& d);
    static QString Tablespace(const TablespaceDesign& d);
    static QString Datafile(const DatafileDesign& d);
    // The CREATE and, for an online segment, the ALTER ... ONLINE, one blank line apart.
    static QString Rollback(const RollbackDesign& d);
    // The same text cut at its blank lines into the statements that run one by one.
    static QStringList RollbackStatements(const RollbackDesign& d);
    static QString RedoGroup(const RedoGroupDesign& d);
    static QString Synonym(const SynonymDesign& d);
    static QString DbLink(const DbLinkDesign& d);

    // Why a design cannot be composed (a name or the link's password holding a double
    // quote), or "" when it can; checked before anything runs.
    static QString NamesRefusal(const QStringList& names, const QString& password = QString());
    static QString Refusal(const SequenceDesign& d);
    static QString Refusal(const TablespaceDesign& d);
    static QString Refusal(const DatafileDesign& d);
    static QString Refusal(const RollbackDesign& d);
    static QString Refusal(const SynonymDesign& d);
    static QString Refusal(const DbLinkDesign& d);

    // The letter a unit list's text gives a size: "M" or "K", else nothing.
    static QString UnitLetter(const QString& unit);
    // A text between single quotes, each "'" in it doubled.
    static QString Literal(const QString& text);
};
