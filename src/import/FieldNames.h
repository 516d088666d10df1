#pragma once

#include <QString>
#include <QStringList>

// Names of a file's columns as the header row gives them: an empty name becomes F and the
// column's number (from 1), a repeated one gets "_2", "_3", ... and columns past the
// header are F and their number. Without a header every column is F and its number.
class FieldNames {
public:
    static QStringList FromHeader(const QStringList& header, int columns);
};
