#pragma once

#include "common/DisplayValue.h"
#include "ora/OraPtr.h"

#include <QByteArray>
#include <QString>

class OraDynaset;

// Set by the main window while it loads: the client layer's major version (100 when it
// cannot be read) and "<Not supported in Oracle client " + version + ">".
extern int gOO4OMajorVersion;
extern QString gNotSupportedText;

// Display text of one field of the dynaset's current row: index 0 or more by position,
// a negative index by name. NULL is the empty text; LOB, object, REF and collection values
// give marker texts; RAW values the hex of their first 20 bytes. A read that fails gives
// the failure's description.
QString GetFieldText(OraDynaset& dynaset, int index, const QString& name = QString());
QString GetFieldText(const OraDynasetPtr& dynaset, int index, const QString& name = QString());
// GetFieldText (dynaset, index) as UTF-8, appended to out; texts and whole numbers are
// copied from the fetched row without a QString between.
void AppendFieldTextUtf8(OraDynaset& dynaset, int index, QByteArray& out);
// The same for an object attribute of the given type code (LOB sizes without "SIZE").
QString GetAttributeText(const DisplayValue& attribute, int typeCode);
// The same for a collection element of the collection's element type.
QString GetElementText(const DisplayValue& element, int typeCode);
// The rule GetFieldText applies, for a value already in hand.
QString FieldDisplayText(const DisplayValue& value, int typeCode);

// Two upper-case hex digits per byte of bytes 0 to n - 1; empty for n beyond the array.
QString BytesToHex(const QByteArray& bytes, int n);
bool IsNumericOraType(int typeCode);
// "##,##0.00" of the size in units of 1,048,576, in the user's locale.
QString LobSizeText(qint64 size);
