#pragma once

#include "monitor/kpi/KpiFunction.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// The KPI function file "function.xml": FUNCTIONS holding one FUNCTION (NAME, TYPE, UOM) per
// function, each with its DESC and one VALUE (PAR, TYPE, OPER, NAME) per term. Every read
// looks at the file anew; the parsed functions are kept only while the file's time and size
// stay as they were, so a change saved by any writer is seen at the next read (the folder is
// watched, so looking costs no more than asking its queue whether the file changed). A file that
// cannot be read is reported once, until it changes; reads meanwhile find nothing.
class KpiFunctionFile {
public:
    struct ListEntry {
        QString name;
        int type = 0;
        QString unit;
    };

    // While a look is held the file is looked at once, at the first read: the evaluations of
    // one refresh all read the file as it stood when the refresh began, for one look at the
    // folder's queue instead of one each (a system call costs more than an evaluation). A
    // change written through this object is still read at once. Looks may nest.
    class Look {
    public:
        explicit Look(KpiFunctionFile& file) : m_file(file) { ++m_file.m_looks; }
        ~Look()
        {
            if (--m_file.m_looks == 0)
                m_file.m_lookedAt = false;
        }
        Look(const Look&) = delete;
        Look& operator=(const Look&) = delete;

    private:
        KpiFunctionFile& m_file;
    };

    explicit KpiFunctionFile(QString path);
    ~KpiFunctionFile();
    KpiFunctionFile(const KpiFunctionFile&) = delete;
    KpiFunctionFile& operator=(const KpiFunctionFile&) = delete;

    const QString& Path() const { return m_path; }

    // The functions' names, types and units in file order. False (and count -1) when the file
    // cannot be read; a TYPE that is no 16-bit number stops the list there with a message box,
    // the entries from it on staying empty.
    bool LoadList(std::vector<ListEntry>& list, int& count);
    // The first function of that name, letter case included.
    bool GetKPIFunction(const QString& name, KpiFunction& out);
    // The same without a copy: valid until the next call on this file; null when not found.
    const KpiFunction* Find(const QString& name);
    // Appends the function; without append the first one of its name is removed first, so it
    // moves to the end. A failure is shown; false then, and the file is as it was.
    bool SaveKPIFunction(const KpiFunction& f, bool append);
    // Removes the first function of that name; the file is written also when none is found.
    bool DeleteKPIFunction(const QString& name);

private:
    struct Stamp {
        bool exists = false;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const Stamp& o) const
        {
            return exists == o.exists && size == o.size && modifiedNs == o.modifiedNs && changedNs == o.changedNs;
        }
    };
    Stamp Current() const;
    // Whether the folder reported a change of the file since the last look; true when it
    // cannot be watched.
    bool MaybeChanged();
    // The parsed file, read again when it changed; false when it cannot be read.
    bool Parse();
    void Forget() { m_parsed = false; }

    QString m_path;
    mutable QByteArray m_native;
    QByteArray m_fileName;
    int m_watch = -1; // an inotify queue on the file's folder
    QHash<QString, std::size_t> m_byName; // the first function of each name
    bool m_parsed = false;
    bool m_good = false;
    int m_looks = 0;         // looks held
    bool m_lookedAt = false; // looked at within the looks held
    Stamp m_stamp;
    std::vector<KpiFunction> m_functions;
};
