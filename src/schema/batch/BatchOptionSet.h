#pragma once

#include <QString>
#include <QVector>

// The DROP option boxes of the batch dialog: their captions, the words each adds to a DROP,
// and which a type offers on a server of a given major version.
class BatchOptionSet {
public:
    static constexpr int kCount = 8;
    static QString Caption(int index);
    // "" for the box that adds none (INCLUDE PACKAGE BODY, never offered).
    static QString Words(int index);
    static QVector<int> Offered(const QString& type, int majorVersion);
    // The box ticked when the type is chosen: the first offered, but never FORCE (a plain
    // index refuses it, and a type dropped with it leaves its columns' data unusable); -1
    // for none.
    static int Ticked(const QString& type, int majorVersion);
};
