#pragma once

#include "ora/embedded/EmbeddedBinderTools.h"
#include "ora/embedded/EmbeddedSqlBinder.h"

// What GROUP BY lets a query block name (ORA-00979, ORA-00937, ORA-00934 and kin).
class EmbeddedGroupingCheck : private EmbeddedBinderTools {
public:
    explicit EmbeddedGroupingCheck(EmbeddedSqlBinder& b) : binder(b) {}

    void CheckGrouping(EmbeddedSqlTree::Query& q, const EmbeddedSqlBinder::Scope& scope);

private:
    using Scope = EmbeddedSqlBinder::Scope;
    using Source = EmbeddedSqlBinder::Source;
    using Column = EmbeddedSqlBinder::Column;
    using ObjectUse = EmbeddedSqlBinder::ObjectUse;

    EmbeddedSqlBinder& binder;
};
