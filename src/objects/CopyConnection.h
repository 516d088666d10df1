#pragma once

// Copies the connection of a window or panel to a control it hosts, both keeping it under
// the same member names.
template <class To, class From>
void CopyConnection(To& to, const From& from)
{
    to.oraDatabase = from.oraDatabase;
    to.oraSession = from.oraSession;
    to.ColorIndex = from.ColorIndex;
    to.username = from.username;
    to.servername = from.servername;
    to.password = from.password;
    to.isSelectAnyTable = from.isSelectAnyTable;
}
