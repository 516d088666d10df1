#pragma once

#include <memory>

// Windows and dialogs hold these objects by shared reference, as several of them share
// one session and one database object.
class OraSession;
class OraDatabase;
class OraDynaset;
class OraSqlStmt;
using OraSessionPtr = std::shared_ptr<OraSession>;
using OraDatabasePtr = std::shared_ptr<OraDatabase>;
using OraDynasetPtr = std::shared_ptr<OraDynaset>;
using OraSqlStmtPtr = std::shared_ptr<OraSqlStmt>;
