#pragma once

#include "dba/security/GrantListModel.h"

#include <QString>

// What sets the three two-list grant tabs apart: captions, columns, pictures, queries and
// the message of a check box used with nothing selected.
struct GrantFamily {
    GrantMember member;
    QString objectName;               // "ucGrantRole1", ...
    QString availableCaption, grantedCaption;
    QString nameHeader;
    int grantedNameWidth = 200;
    QString imageKey;                 // of the available entries, in the toolbar images
    QString allQuery;                 // every entry
    QString notGrantedQuery;          // binds username
    QString grantedQuery;             // binds username: name, admin option, default
    QString nothingSelected;
    // A load's failure shows over the lists instead of in a box: the views need a feature
    // a server may not have.
    bool failureInPlace = false;

    static const GrantFamily& Of(GrantMember member);
};
