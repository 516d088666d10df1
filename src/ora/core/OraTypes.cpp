#include "ora/core/OraTypes.h"

namespace OraType {
bool IsNumeric(int code)
{
    switch (code) {
    case 2: case 3: case 4: case 7: case 8: case 21: case 22:
    case 25: case 26: case 27: case 28: case 29: case 68:
        return true;
    default:
        return false;
    }
}

bool IsDateTime(int code)
{
    return code == TimeStamp || code == TimeStampTZ || code == TimeStampLTZ || code == IntervalYM || code == IntervalDS;
}
} // namespace OraType
