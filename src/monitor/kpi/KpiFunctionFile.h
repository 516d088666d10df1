#pragma once

#include "monitor/kpi/KpiFunction.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// The KPI function file "function.xml": FUNCTIONS holding one FUNCTION (NAME, TYPE, UOM) per
// function, each with its DESC and one VALUE (PAR, TYPE, OPER, NAME) per term. Every read
// looks at the file anew; the parsed functions are kept only while the file's time and size
// stay as they were, so a change saved by any writer is seen at the next read. A file that
// cannot be read is reported once, until it changes; reads meanwhile find nothing.
class KpiFunctionFile {
public:
    struct ListEntry {
        QString name;
        int type = 0;
        QString unit;
    };

    explicit KpiFunctionFile(QString path) : m_path(std::move(path)) {}

    const QString& Path() const { return m_path; }

    // The functions' names, types and units in file order. False (and count -1) when the file
    // cannot be read; a TYPE that is no 16-bit number stops the list there with a message box,
    // the entries from it on staying empty.
    bool LoadList(std::vector<ListEntry>& list, int& count);
    // The first function of that name, letter case included.
    bool GetKPIFunction(const QString& name, KpiFunction& out);
    // Appends the function; without append the first one of its name is removed first, so it
    // moves to the end. A failure is shown; false then, and the file is as it was.
    bool SaveKPIFunction(const KpiFunction& f, bool append);
    // Removes the first function of that name; the file is written also when none is found.
    bool DeleteKPIFunction(const QString& name);

private:
    struct Stamp {
        bool exists = false;
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const Stamp& o) const { return exists == o.exists && size == o.size && modified == o.modified; }
    };
    Stamp Current() const;
    // The parsed file, read again when it changed; false when it cannot be read.
    bool Parse();
    void Forget() { m_parsed = false; }

    QString m_path;
    bool m_parsed = false;
    bool m_good = false;
    Stamp m_stamp;
    std::vector<KpiFunction> m_functions;
    QStringList m_typeTexts;
};
