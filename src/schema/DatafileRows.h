#pragma once

#include "schema/CreateObjectDesigns.h"

// The datafile inputs of the Create Tablespace dialog and the grid rows they become: Add,
// Update and Delete on the list of rows, and the split of a stored size ("512M") back into
// its number and unit.
class DatafileRows {
public:
    struct Inputs {
        QString file, size = QStringLiteral("5"), sizeUnit = QStringLiteral("M Bytes");
        bool reuse = false, autoextend = false;
        QString increment, incrementUnit = QStringLiteral("M Bytes");
        bool unlimited = true;
        QString maxSize, maxUnit = QStringLiteral("M Bytes");
    };

    // The row the inputs make.
    static DatafileEntry Encode(const Inputs& in);
    // The row loaded into the inputs; without AUTOEXTEND the increment and maximum stay.
    static void Decode(const DatafileEntry& row, Inputs& in);
    // A size of the grid as its number and unit: "10K" gives 10 and "K Bytes".
    static QPair<QString, QString> Split(const QString& sized);

    // Each gives "" or the message of its refusal, and leaves the rows as they were then.
    // Add fills the one empty row of a fresh grid, else appends; current is the row used.
    static QString Add(QVector<DatafileEntry>& rows, int& current, const Inputs& in);
    static QString Update(QVector<DatafileEntry>& rows, int current, const Inputs& in);
    // The only row is emptied, any other removed; current is the row current afterwards.
    static void Delete(QVector<DatafileEntry>& rows, int& current);
};
