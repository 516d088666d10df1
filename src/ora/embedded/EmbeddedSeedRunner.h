#pragma once

#include <QString>

// Builds the demo instance from the shipped script, written as a SQL*Plus script for Oracle:
// "CREATE USER name IDENTIFIED BY pw [PASSWORD EXPIRE]" makes a user, "GRANT DBA TO name"
// makes it a DBA, "CONNECT name/pw" runs what follows as that user; statements end with ";"
// at a line end, PL/SQL units and triggers with a line "/".
class EmbeddedSeedRunner {
public:
    static void Run(const QString& script);
};
