#pragma once

#include <QString>
#include <QtGlobal>

// A file's creation and last-write times as "yyyy/mm/dd hh:mm:ss", its last-access date
// as "yyyy/mm/dd/", all in the local time that held at each date, and its size in bytes.
// A file that cannot be opened for reading gives the size -1 and empty times. Callers
// compare the texts as they are, so they are formed the same way every time.
void GetFileInfo(const QString& fileName, QString& created, QString& lastWrite, QString& lastAccess,
                 qint64& size);
