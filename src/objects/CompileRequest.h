#pragma once

#include <QString>

// What a compile of the editor's text sends and where its errors are read: the CREATE
// statement alone (the header comments in front of it left out), and the schema it runs in:
// the owner the head names, else the panel's, so that it never lands in the logon user's
// schema. Several objects in one text are refused: each would replace the first.
class CompileRequest {
public:
    // text: the editor's text; shownObjects: how many objects the source tab shows;
    // schema: the panel's sUser.
    static CompileRequest Make(const QString& text, int shownObjects, const QString& schema);

    QString refusal;   // not empty: the message instead of a compile
    QString statement; // LF line ends
    QString type;      // "PROCEDURE", "PACKAGE BODY", "TRIGGER" ...
    QString name;      // as the dictionary keeps it: quoted names in their own case
    QString owner;     // the current schema of the compile, and where its errors are read
    bool empty = false; // nothing to compile, no question asked

    // The editor line (from 0) of an error line (from 1, as the server counts): a trigger's
    // lines count from its PL/SQL block, which starts linesBeforeBlock line feeds down.
    static int EditorLine(const QString& errorLine, bool trigger, int linesBeforeBlock);
};
