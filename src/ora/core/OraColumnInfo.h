#pragma once

#include <QString>

// What a driver tells about one column of a result.
struct OraColumnInfo {
    QString name;
    int typeCode = 1;  // OraType code
    int maxSize = 0;   // bytes for character and raw kinds; 22 for NUMBER as Oracle says
    int precision = 0;
    int scale = 0;
    bool nullable = true;
};
