#pragma once

#include <QString>
#include <QVector>

class ArgumentLookup;

// What the browser's two lists hold when a host asks for their text.
struct BrowserSelection {
    struct Object {
        QString name;
        QString targetType; // a synonym's target type; empty when the target is gone
        bool selected = false;
    };
    // A field-list row: a package member's image key is "FUNCTION" or "PROCEDURE" and its
    // tag the member's name, TAB, its overload; an argument's tag is its name.
    struct Field {
        QString text;
        QString imageKey;
        QString tag;
        bool selected = false;
    };

    int dragMode = 0;     // the list worked in: 1 objects, 2 fields
    QString kindWord;     // the kind chooser's text
    QString schema;       // the schema of the shown list
    QVector<Object> objects;
    int current = -1;     // the object whose fields the field list shows
    QVector<Field> fields;
};

// The text hosts take from the browser: queries for tables, views and synonyms, test blocks
// for stored code. Owner, names and columns that are not plain upper-case identifiers are
// double-quoted. Every object handled is recorded in the recent file. Failures raise.
class SelectionText {
public:
    SelectionText(ArgumentLookup& lookup, QString recentFile) : m_lookup(lookup), m_recentFile(std::move(recentFile)) {}

    QString GetSQL(const BrowserSelection& s);
    // The selected names in list order joined by TAB, each recorded under typeWord.
    QString SelectedObjects(const BrowserSelection& s, const QString& typeWord);

    // True when a selected field-list row is tagged with the argument's name.
    static bool IsArgumentSelected(const BrowserSelection& s, const QString& name);

private:
    struct Target {
        QString type, owner, name, synonymOwner, synonymName, reference;
    };
    Target Resolve(const BrowserSelection& s, const BrowserSelection::Object& o);
    QString ObjectText(const BrowserSelection& s, const Target& t);
    QString FieldTexts(const BrowserSelection& s, const Target& t);
    QString StandaloneBlock(const BrowserSelection& s, const Target& t);
    QString MemberBlock(const BrowserSelection& s, const Target& t, const QString& tag, bool filtered);

    ArgumentLookup& m_lookup;
    QString m_recentFile;
};
