#pragma once

#include "objects/PanelQuery.h"

#include <QString>

// The object search window's queries: the tree of object types and owners that match, and
// the listing of one tree node's objects. Every value is bound, never written into the text.
// A group's or a leaf's type and owner are matched literally ("_" and "%" escaped, with an
// ESCAPE clause), so the leaf APP_X lists no objects of APP1X; a root matches every value.
class ObjectSearchSql {
public:
    enum Match { Contain = 0, StartWith = 1, EndBy = 2, Exactly = 3 };
    struct Criteria {
        bool objectName = true;
        bool tableColumns = false;
        bool indexColumns = false;
        bool constraintColumns = false;
        bool source = false;
        bool Any() const { return objectName || tableColumns || indexColumns || constraintColumns || source; }
    };
    struct Search {
        QString text; // the search text as typed, blanks at both ends removed
        int match = Contain;
        Criteria criteria;
    };
    // A tree node: a root (level 0), a group (1) or a leaf (2) of the grouping by object type
    // or by schema; text its own, parent its group's.
    struct Node {
        bool byType = true;
        int level = 0;
        QString text;
        QString parent;
    };
    struct Listing {
        PanelQuery query;
        QString heading;
    };

    static QString NoCriterionText() { return QStringLiteral("Please select at least one option !"); }
    // The name pattern of the match mode and the source pattern.
    static QString NamePattern(const Search& s);
    static QString SourcePattern(const Search& s);
    // "_", "%" and the escape character itself preceded by the escape character "\".
    static QString Escaped(const QString& value);
    // The listing's columns: owner, object name, subobject name, object type, created, last
    // DDL time, status and object id.
    static QString ListColumns();

    // The distinct object types and owners (or owners and object types) that match.
    static PanelQuery TreeQuery(const Search& s, bool byType);
    static Listing NodeListing(const Search& s, const Node& node);
    // The current row's dictionary record and its DDL (a CLOB).
    static PanelQuery DetailQuery(const QString& objectId);
    static PanelQuery DdlQuery(const QString& type, const QString& name, const QString& owner);
    // The view's text from the server's own catalogue, when the package gives no DDL.
    static PanelQuery ViewTextQuery(const QString& owner, const QString& name);
    static QString NoScriptText() { return QStringLiteral("[\"Script is not supported for this object type\"]"); }
};
