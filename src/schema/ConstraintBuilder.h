#pragma once

#include "schema/ConstraintDesign.h"

#include <QDateTime>

// Composes the ALTER TABLE ... ADD ( CONSTRAINT ... ) statement of a design: fixed fragments
// that carry their own blanks, CR LF line breaks, no terminator.
class ConstraintBuilder {
public:
    static const QString kSystemName; // "<SYSTEM>"

    // Why the design cannot be composed, or "" when it can: an empty name, or a name that
    // would hold a double quote inside its quotes.
    static QString Refusal(const ConstraintDesign& design);
    // The statement; now names a constraint called "<SYSTEM>".
    static QString Text(const ConstraintDesign& design, const QDateTime& now);
    // The first two characters of the type, "_", then year, day and month, then hour, minute
    // and second, two digits each: PR_241503090507 on 15 March 2024 at 09:05:07.
    static QString GeneratedName(const QString& type, const QDateTime& now);
    // A name as it is written: a picked one exactly, a typed one by the CREATE dialogs' rule.
    static QString Written(const ConstraintName& name);
    // The same between double quotes.
    static QString Quoted(const ConstraintName& name);
};
