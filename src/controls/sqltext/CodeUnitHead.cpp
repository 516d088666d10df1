#include "controls/sqltext/CodeUnitHead.h"

bool CodeUnitHead::AfterCreate(const std::function<QString()>& next)
{
    QString w = next();
    if (w == QLatin1String("OR")) { // OR REPLACE
        next();
        w = next();
    }
    if (w == QLatin1String("AND")) { // AND RESOLVE, AND COMPILE
        next();
        w = next();
    }
    if (w == QLatin1String("NOFORCE"))
        w = next();
    // Current servers write their DDL with these.
    if (w == QLatin1String("EDITIONABLE") || w == QLatin1String("NONEDITIONABLE"))
        w = next();
    for (const char* k : {"FUNCTION", "JAVA", "PACKAGE", "PROCEDURE", "TRIGGER", "TYPE"})
        if (w == QLatin1String(k))
            return true;
    return false;
}
