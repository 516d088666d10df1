#pragma once

#include <QString>
#include <QStringList>

// The data window's context menu for its grid: filters taken from the current cell, then
// Copy and Export. A pick is known by its caption.
class DataWindowMenu {
public:
    // The fourteen captions ("-" a separator) for the current column and cell text; a text
    // longer than 20 characters shows its first 20 and "...".
    static QStringList Captions(const QString& column, const QString& value);
    // The image key of each caption's icon, empty for none.
    static QStringList IconKeys();

    struct Filter {
        bool isFilter = false;
        bool fetch = false; // run the query at once
        QString op;
        QString value;
    };
    // The condition a picked caption of the column stands for, with the cell's whole text
    // as value.
    static Filter Parse(const QString& caption, const QString& column, const QString& fullValue);
};
