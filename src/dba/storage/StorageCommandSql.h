#pragma once

#include <QString>

// The statement of the storage command dialog from what it holds: a ready statement, or
// one of the entry commands built from the typed values. A size goes out only as a whole
// number and a file name inside its literal with "'" doubled; anything else is refused with
// a message and no statement.
struct CommandEntry {
    QString commandType; // "RENAME_DF", "RESIZE_DF", "SHRINK_RS", "AUTOEXTEND" or empty
    QString oValue;      // the file or the rollback segment
    QString runSQL;      // the ready statement
    bool tempFile = false;
    QString value;       // new file name or size
    QString sizeUnit;    // "M Bytes" or "K Bytes"
    QString increment;
    QString incrementUnit;
    QString maxSize;
    QString maxUnit;
};

struct CommandSql {
    QString sql;
    QString refusal; // not empty: nothing may run, the text says why
};

class StorageCommandSql {
public:
    static CommandSql BuildCommandSQL(const CommandEntry& entry);
};
