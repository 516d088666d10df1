#pragma once

#include "schema/IndexForm.h"

#include <QString>
#include <QVector>

// The ALTER INDEX statements for what the user changed in the index editor, in the order
// they must run: the rename first, the others under the new name. A changed PCTFREE,
// INITIAL or MINEXTENTS makes the attribute statement a REBUILD, the one form of ALTER
// INDEX that takes them (a new segment); INITRANS, MAXTRANS and the other storage items
// change in place.
class AlterIndexBuilder {
public:
    struct Statement {
        QString text; // without its ";"
        IndexForm::Part part;
    };
    struct Script {
        QVector<Statement> statements;
        QString refusal; // shown to the user; no statements then
        // Each statement with ";" and CR LF, as Show SQL lists them.
        QString Text() const;
    };

    // user: the connected user, whose own indexes are renamed without their owner.
    // embedded: the panel's buttons are hidden (a host builds the script itself).
    static Script Build(const IndexForm& form, const QString& user, bool embedded);
};
