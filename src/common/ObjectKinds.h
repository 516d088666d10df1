#pragma once

#include <QString>

// Object kind index 0 to 12 and the object type words; words compare exactly.
// "TABLE" 0 ... "TYPE" 12; the empty text for any other index.
QString GetObjectTypeName(int kindIndex);
// -1 for a word without a kind index (the bodies included).
int GetObjectTypeIndex(const QString& objectType);
// Picture number (from 1) in the shared object image list; 2 for any word not listed.
int GetObjectTypeIcon(const QString& objectType);
