#pragma once

#include "ora/embedded/plsql/PlsqlRuntime.h"

// The methods of a collection variable: COUNT, FIRST, LAST, PRIOR, NEXT, EXISTS and LIMIT read
// it; EXTEND, TRIM and DELETE change it in place.
class PlsqlCollectionMethods {
public:
    static PlsqlValue Run(PlsqlRuntime& rt, const PlsqlTree::Expr& e, PlsqlFrame& f);
};
