#pragma once

#include <QString>

// The CREATE OR REPLACE skeleton for a new stored object, lines joined by CR LF, the owner
// upper-cased into the first line; the empty text for a type word not offered. Keys
// compare exactly.
QString GetObjectTemplate(const QString& owner, const QString& objectType);
// A PL/SQL control structure by its name in the Insert Control Structure list; the empty
// text for any other name.
QString GetCodeSnippet(const QString& name);
