#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// The rows ALL_ARGUMENTS holds for a stored unit, read from the headers the unit declares:
// a standalone procedure or function, or every subprogram a package declares (not its body).
// Like the server since 18c, only the arguments themselves (DATA_LEVEL 0) are listed.
class EmbeddedArguments {
public:
    // What a data type resolves to; empty texts are NULL.
    struct Type {
        QString dataType; // in the server's words: "NUMBER", "PL/SQL BOOLEAN", "REF CURSOR" ...
        QString length, precision, scale;
        QString typeOwner, typeName, typeSubname;
        QString plsType;
    };

    struct Row {
        QString packageName;
        QString objectName;
        QString overload; // "1", "2" ... only where the package repeats the name
        int subprogramId = 1;
        QString argumentName; // empty on a function's return row and for no arguments
        int position = 0;
        int sequence = 0;
        QString inOut; // "IN", "OUT", "IN/OUT"
        QString defaulted;
        Type type;
    };

    // Answers what the header cannot: a column for "%TYPE" (attribute "TYPE"), a table for
    // "%ROWTYPE", or a named type (attribute empty), each as the parts of its dotted name.
    // A name it cannot place gives dataType "UNDEFINED".
    using Resolver = std::function<Type(const QStringList& parts, const QString& attribute)>;

    // unitType: "PROCEDURE", "FUNCTION" or "PACKAGE"; text: the unit as stored, from its
    // type word on. Other unit types have no argument rows.
    static QVector<Row> Derive(const QString& unitType, const QString& owner, const QString& name, const QString& text,
                               const Resolver& resolve);

    // The types a package (not its body) declares, by name, with their data type words.
    static QMap<QString, QString> DeclaredTypes(const QString& packageText);
    // The data type word of a schema-level type's text ("TYPE T AS OBJECT (...)"): OBJECT,
    // TABLE or VARRAY; empty when the text is none of these.
    static QString SchemaTypeKind(const QString& text);
    // The text with comments taken out; string literals stay.
    static QString StripComments(const QString& text);
    // A name as the dictionary keeps it: upper-cased unless it was quoted.
    static QString DictionaryName(const QString& word);
};
