#pragma once

#include <QIcon>
#include <QString>

// The shared cell and header image lists the grids draw from, looked up by key. An image is
// stored in a cell as its position counted from 0; -1 is none.
class GridImages {
public:
    static const QString CellList;   // "ilvbGrid"
    static const QString HeaderList; // "ilvbGridHdr"

    // Puts the images the grid relies on ("CHECKED", "TREEEXP", "TREECOL"; "ASC", "DES")
    // into the lists when they lack them.
    static void EnsureDefaults();
    // False when the list lacks the key.
    static bool CellIndex(const QString& key, int* index);
    static bool HeaderIndex(const QString& key, int* index);
    static QIcon CellIcon(int index);
    static QIcon HeaderIcon(int index);
};
