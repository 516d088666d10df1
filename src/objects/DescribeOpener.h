#pragma once

#include "ora/OraPtr.h"

#include <QString>

struct DialogRequest;
class QWidget;

// Opens a new Describe window for an object, beside the window that asks, on that window's
// connection. Several can be open at once.
class DescribeOpener {
public:
    // The request that opens a Describe window on the asking window's connection; the object
    // is added by the caller.
    static DialogRequest Connection(const OraSessionPtr& session, const OraDatabasePtr& database,
                                    const QString& servername, const QString& username, const QString& password,
                                    int colorIndex, bool selectAnyTable);
    // The object is request.schema and the first of request.names, of the kind of
    // request.objectType; synOwner and synObject name the synonym it was reached through,
    // if any. "" when the window opened, else why not: a type word outside the kind index
    // or a kind without a detail panel class is refused before any window is made.
    static QString Open(const DialogRequest& request, const QString& synOwner = QString(),
                        const QString& synObject = QString());
    // Open, with a refusal or failure shown in a message box; returns the same text.
    static QString ShowDescribeObject(const DialogRequest& request);
    // Describes the object given by name, or with no name the word at caret in text: looked
    // up for request.username and opened on request's connection. A failure, an object not
    // found included, is shown in a message box and returned; "" when the window opened.
    static QString DescribeObjectByName(const DialogRequest& request, const QString& text, int caret,
                                        const QString& name, QWidget* parent = nullptr);
    // Offers ShowDescribeObject to the browsers and panels under that name.
    static void Register();
};
