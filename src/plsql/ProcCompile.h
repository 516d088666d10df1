#pragma once

#include <QString>

// What a compile of the procedure window reads from the text it sends: the unit's header,
// the caption of its result, where its errors are looked up and which editor line an error
// row leads to.
class ProcCompile {
public:
    struct Header {
        QString type;  // "PACKAGE BODY", "TRIGGER", ...; empty without a CREATE header
        QString name;  // upper case unless written in double quotes
        QString owner; // empty when the text names none
    };
    static Header Parse(const QString& text);
    // "EXECUTION RESULT: " + type + " " + owner + "." + name; a text that names no owner
    // compiles into the logon user's schema, which the caption then names.
    static QString Caption(const Header& h, const QString& username);
    // The schema whose ALL_ERRORS rows belong to the unit: the header's owner, else the
    // logon user's schema.
    static QString ErrorOwner(const Header& h, const QString& username);
    // A trigger's errors count from its PL/SQL block: the line feeds above it; 0 otherwise.
    static int LineOffset(const Header& h, const QString& text);
    static QString ErrorQuery();
    // The 0-based editor line of an error on line errorLine.
    // A unit-wide error (line 0, such as a body whose package or type is missing) leads to the first line.
    static int EditorLine(int errorLine, int offset) { return qMax(errorLine + offset - 1, 0); }
    static QString SuccessText() { return QStringLiteral("Execute successfully"); }
};
