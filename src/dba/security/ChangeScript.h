#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// One tab's part of a change script: its heading ("Granted Roles", "User Quota", ...) and its
// statements as they are sent. Blocks are anonymous PL/SQL blocks ending in "END;". A
// statement may begin with comment lines ("-- " to CR LF): shown in the script, never sent.
struct ScriptSection {
    QString heading;
    QStringList statements;
    bool blocks = false;
    bool IsEmpty() const { return statements.isEmpty(); }
};

// The statements that bring the database in line with the manager's edits: its own (CREATE or
// ALTER of the user or role) first, then each tab's section. Show SQL shows the text; Apply
// sends the statements one by one, never a text cut apart again.
class ChangeScript {
public:
    QStringList own;
    // A CREATE is followed by an empty line.
    bool blankAfterOwn = false;
    QVector<ScriptSection> sections;

    bool IsEmpty() const;
    // Each statement ended by ";" CR LF (a block by CR LF, "/" and CR LF), a section after an
    // empty line and its "-- " heading.
    QString Text() const;
    QStringList Statements() const;
};
