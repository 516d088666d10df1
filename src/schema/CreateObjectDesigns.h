#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// What the Create dialogs of the storage and schema objects hold, as typed or chosen. Names
// chosen from a dictionary list arrive between double quotes (kept exactly); typed ones are
// read as the server reads a name. Unit texts are the lists' own ("M Bytes", "KBytes").

struct SequenceDesign {
    QString owner, name;
    QString minimum = QStringLiteral("1"), maximum, interval = QStringLiteral("1"), initial = QStringLiteral("1");
    bool cycle = false, order = false;
    enum Cache { Default, NoCache, Size } cache = Default;
    QString cacheSize;
};

// One datafile of the tablespace's grid, by its columns 1 to 6.
struct DatafileEntry {
    QString file, size, reuse, autoextend, increment, maxSize;
    bool operator==(const DatafileEntry& o) const
    {
        return file == o.file && size == o.size && reuse == o.reuse && autoextend == o.autoextend
               && increment == o.increment && maxSize == o.maxSize;
    }
};

struct TablespaceDesign {
    QString name;
    bool temporary = false, offline = false, logging = true;
    QVector<DatafileEntry> files;
    bool local = true;
    bool extentAutomatic = false; // "Automatic Allocation" of the extents
    QString uniformSize, uniformUnit = QStringLiteral("M Bytes");
    bool segmentAuto = true;
    bool overrideDefaults = false;
    QString initial, initialUnit = QStringLiteral("KBytes"), next, nextUnit = QStringLiteral("KBytes"), minSize,
                     minUnit = QStringLiteral("KBytes"), pctIncrease, minExtents, maxExtents;
    bool maxUnlimited = false;
    int majorVersion = 10;
};

struct DatafileDesign {
    QString tablespace, file, size = QStringLiteral("5"), sizeUnit = QStringLiteral("M Bytes");
    bool reuse = false, autoextend = false;
    QString increment, incrementUnit = QStringLiteral("M Bytes");
    bool unlimited = true;
    QString maxSize, maxUnit = QStringLiteral("M Bytes");
};

struct RollbackDesign {
    QString name, tablespace;
    bool isPublic = false, online = true;
    QString initial, initialUnit = QStringLiteral("K Bytes"), next, nextUnit = QStringLiteral("K Bytes"), optimal,
                     optimalUnit = QStringLiteral("K Bytes"), minExtents, maxExtents;
};

struct RedoGroupDesign {
    QString group;
    QStringList members;
    QString size = QStringLiteral("1024"), sizeUnit = QStringLiteral("K Bytes");
};

struct SynonymDesign {
    QString owner, name;
    bool isPublic = false, remote = false;
    QString objectOwner, object;        // local target
    QString link, remoteOwner, remoteObject; // through a database link
};

struct DbLinkDesign {
    QString name;
    bool isPublic = false;
    enum Connect { CurrentUser, ConnectedUser, FixedUser } connect = CurrentUser;
    QString user, password, service;
};
