#pragma once

#include <QString>

// Owner and name out of "owner.name" texts, as the recent and search lists read them.
class ObjectNameSplit {
public:
    // A search text: no "." searches the default owner; ".NAME" every owner; "OWNER." every
    // name; else the parts before the first and up to a second ".". Both come back trimmed and
    // in upper case; wildcards the user typed pass unchanged.
    static void SearchText(const QString& text, const QString& defaultOwner, QString& owner, QString& name);
    // A row text "OWNER.NAME[.more]": false, and both empty, without a ".".
    static bool RowText(const QString& text, QString& owner, QString& name);
};
