#pragma once

#include "ora/OraPtr.h"

#include <QString>

class OraDynaset;

// Display text of field index (from 0) of the dynaset's current row, as the companions
// show it: "" for NULL, "<OBJECT>" for an object column, for a RAW or LONG RAW column the
// hex of its first 20 bytes with "..." when it holds more, for a BLOB the same followed by
// its length ("(1,234 bytes)"), for a collection, REF or other structured column the data
// grid's marker ("<VARRAY-SIZE 2>"), a date as its short date and long time, else the
// value's text in the user's locale. Never fails: a failure gives its description.
QString GetFieldString(OraDynaset& dynaset, int index);
QString GetFieldString(const OraDynasetPtr& dynaset, int index);
// Whether GetFieldString shows a column of this type code other than by its value's text.
bool IsMarkedFieldType(int typeCode);

// Empties the clipboard and puts the text on it as plain text.
void SetClipboardText(const QString& text);
