#pragma once

#include <QStringList>

// The DBA grant views of the demo instance over the grants it keeps: the roles it grants
// and column grants (the instance grants no columns, so that view has no rows).
class EmbeddedGrantViews {
public:
    static QStringList Statements(bool dba);
};
