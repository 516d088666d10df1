#include "logon/WindowKindTable.h"

#include <iterator>

namespace {
using E = WindowKindTable::Entry;
// code, factory, show, yields, reset on hand-over, reset on reconnect, last files, parameters
const E kKinds[] = {
    {"SqlWin", "SqlWin", false, 0, true, true, true, false},
    {"SQLWIN", "SqlWin", false, 0, true, true, true, false},
    {"DatWin", "DatWin", true, 2, true, true, false, false},
    {"ObjWin", "ObjWin", true, 2, true, true, false, false},
    {"ProWin", "ProWin", true, 0, true, true, false, false},
    {"SesWin", "SesWin", true, 2, false, true, false, false},
    {"SrhObj", "SrhObj", true, 0, false, false, false, false},
    {"DebWin", "DebWin", true, 0, false, false, false, false},
    {"ParWin", "ParWin", true, 0, false, false, false, true},
    {"Security", "Security", true, 0, false, false, false, false},
    {"BinWin", "BinWin", true, 0, false, false, false, true},
    {"Storage", "Storage", true, 0, false, false, false, false},
    {"TopSQL", "TopSQL", true, 2, false, true, false, false},
};
} // namespace

const WindowKindTable::Entry* WindowKindTable::Find(const QString& code)
{
    for (const E& e : kKinds)
        if (code == QLatin1String(e.code))
            return &e;
    return nullptr;
}
