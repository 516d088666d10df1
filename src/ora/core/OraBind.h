#pragma once

#include "ora/core/OraValue.h"

#include <memory>

class OraCursor;

#include <QString>
#include <QVector>

// One bound placeholder as it goes to a driver. After execution the driver writes output
// values back into value (or, for an array, into elements).
struct OraBind {
    QString name;      // without the colon, as the statement spells it
    OraValue value;
    int direction = 1; // OraParamDir
    int serverType = 1;
    bool isArray = false;
    int arraySize = 0;
    int elementSize = 0;
    QVector<OraValue> elements;
    // A REF CURSOR output (server type 102) as the driver opened it.
    std::shared_ptr<OraCursor> cursor;
};
