#pragma once

#include <QString>

#include <memory>

class OraDateTimeValue;
class OraSession;

// Type codes and values for writing values back or binding them.
class ValueTypes {
public:
    // "String" 1, "Integer" 3, "Float" 4, "Long" 8, "Date" 12, "Long Raw" 24, "Cursor" 102,
    // "Object" 108, "CLOB" 112, "BLOB" 113, compared exactly; any other name 1.
    static int GetOraTypeFromName(const QString& name);
    // A timestamp (187, 188, 232) or interval (189, 190) value made from its text by the
    // session; null for any other code. A text that does not fit raises the layer's error.
    static std::shared_ptr<OraDateTimeValue> CreateOraDateTimeValue(OraSession& session, int typeCode,
                                                                    const QString& text);
};
