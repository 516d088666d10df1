#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// staff.csv in dir: a header "ID,First Name,Hire Date" and rows of MM/DD/YYYY dates, of which
// record 7 (line 8) holds "13/45/2020", no date at all. Returns the file's path.
inline QString WriteStaffCsv(const QTemporaryDir& dir, int rows = 12)
{
    QByteArray csv = "ID,First Name,Hire Date\r\n";
    for (int i = 1; i <= rows; ++i)
        csv += QByteArray::number(i) + ",Name " + QByteArray::number(i) + ","
               + (i == 7 ? "13/45/2020" : "03/0" + QByteArray::number(i % 9 + 1) + "/2020") + "\r\n";
    QFile f(dir.filePath(QStringLiteral("staff.csv")));
    f.open(QIODevice::WriteOnly);
    f.write(csv);
    return f.fileName();
}
