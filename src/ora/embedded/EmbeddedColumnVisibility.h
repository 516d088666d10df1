#pragma once

#include <QString>

// INVISIBLE columns, which the demo does not keep: a CREATE TABLE or ALTER TABLE that makes
// one is refused (ORA-03001) rather than run with the column visible.
class EmbeddedColumnVisibility {
public:
    static void RefuseInvisible(const QString& sql);
};
