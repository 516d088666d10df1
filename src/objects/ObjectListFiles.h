#pragma once

#include <QString>

// The browser's per-kind, per-schema list files in the program folder's "RecentObjects":
// "ObjWin_" kind "_" schema and ".rct" (recent objects), ".srh" (search texts) or ".fav"
// (favourites).
class ObjectListFiles {
public:
    // folder: the program folder. Characters that a file name cannot hold, and "%" itself,
    // are written as "%" and two hex digits of their UTF-8 bytes; ordinary names stay as typed.
    static QString Path(const QString& folder, int kind, const QString& schema, const QString& extension);
    static QString EncodeSchema(const QString& schema);
};
