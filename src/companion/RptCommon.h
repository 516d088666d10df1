#pragma once

#include "ora/OraPtr.h"

#include <QString>

class OraDynaset;

// Display text of field index (from 0) of the dynaset's current row, as the companions
// show it: "" for NULL, "<OBJECT>" for an object column, for a RAW or LONG RAW column the
// hex of its first 20 bytes with "..." when it holds more, else the value's text in the
// user's locale. Never fails: a failure gives its description.
QString GetFieldString(OraDynaset& dynaset, int index);
QString GetFieldString(const OraDynasetPtr& dynaset, int index);

// Empties the clipboard and puts the text on it as plain text.
void SetClipboardText(const QString& text);
