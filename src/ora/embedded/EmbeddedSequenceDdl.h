#pragma once

#include <QString>

class EmbeddedConnection;

// CREATE SEQUENCE and DROP SEQUENCE of a session, with their dictionary rows.
class EmbeddedSequenceDdl {
public:
    explicit EmbeddedSequenceDdl(EmbeddedConnection& connection) : conn(connection) {}

    // False for any other statement.
    bool Run(const QString& sql);

private:
    EmbeddedConnection& conn;
};
