/*
 * Maps type names to numeric codes through a fixed table, and turns text into a date-time value by
 * picking the session call that fits a code. The two code sets do not overlap: "Date" gives 12,
 * for which CreateOraDateTimeValue returns null, so callers must test the result.
 */
#include "common/ValueTypes.h"

#include "ora/OraSession.h"
#include "ora/core/OraDateTimeValue.h"

int ValueTypes::GetOraTypeFromName(const QString& name)
{
    static const struct {
        const char* name;
        int code;
    } kTypes[] = {{"String", 1},  {"Integer", 3},  {"Float", 4},    {"Long", 8},    {"Date", 12},
                  {"Long Raw", 24}, {"Cursor", 102}, {"Object", 108}, {"CLOB", 112}, {"BLOB", 113}};
    for (const auto& t : kTypes)
        if (name == QLatin1String(t.name))
            return t.code;
    return 1;
}

std::shared_ptr<OraDateTimeValue> ValueTypes::CreateOraDateTimeValue(OraSession& session, int typeCode,
                                                                     const QString& text)
{
    switch (typeCode) {
    case 187:
        return session.CreateOraTimeStamp(text);
    case 188:
    // Both codes share the TZ form of the timestamp.
    case 232:
        return session.CreateOraTimeStampTZ(text);
    case 189:
        return session.CreateOraIntervalYM(text);
    case 190:
        return session.CreateOraIntervalDS(text);
    default:
        return nullptr;
    }
}
