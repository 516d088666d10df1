#include "companion/DefaultTNS.h"

#include "common/MainOptions.h"
#include "common/SetVal.h"

void LoadDefaultTNS()
{
    gDefaultTNS = GetRegValue(HKEY_CURRENT_USER, kTvkKey + QStringLiteral("\\general"), QStringLiteral("DefaultTNS"));
}
