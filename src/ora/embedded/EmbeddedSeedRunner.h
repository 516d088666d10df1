#pragma once

#include <QString>

// Builds the demo instance from the shipped script: "CREATE USER name IDENTIFIED BY pw
// [PASSWORD EXPIRE] [DBA]" makes a user, "CONNECT name" runs what follows as that user;
// statements end with ";" at a line end, PL/SQL units and triggers with a line "/".
class EmbeddedSeedRunner {
public:
    static void Run(const QString& script);
};
