#pragma once

#include <QString>

// The cell and header image lists the tree grid draws from ("ilvbGrid", "ilvbGridHdr" of
// the icon registry). Ensure() paints the keys the grid relies on into a list that nobody
// has filled yet, so the grid draws something before the shared lists are loaded.
namespace TreeGridImages {
inline const QString CellList = QStringLiteral("ilvbGrid");
inline const QString HeaderList = QStringLiteral("ilvbGridHdr");
void Ensure();
// 0-based index of the key, -1 when the list does not hold it.
int CellIndex(const QString& key);
int HeaderIndex(const QString& key);
} // namespace TreeGridImages
