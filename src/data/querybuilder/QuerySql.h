#pragma once

#include <QList>
#include <QString>

class QueryModel;

// A bind variable as the builder hands it over: "W" or "H" and the row's index in its grid.
struct QueryBindVariable {
    QString name;
    QString value;
};

// The SELECT text of a plain query and the bind values that go with it.
class QuerySql {
public:
    // The statement; lineBreaks puts every clause on lines of its own (CR LF), otherwise
    // single blanks. Empty for an empty model.
    static QString GetSQLNormal(const QueryModel& model, bool lineBreaks = true);
    // The variables for the placeholders, Where rows then Having rows; none with binds off.
    // A value written as one whole quoted literal binds its content.
    static QList<QueryBindVariable> BindVariables(const QueryModel& model);
    // A condition grid row takes part: ticked and a column reference that is not blank.
    static bool UsedConditionRow(const QueryModel& model, int grid, int row);
    // The given rows of a WHERE or HAVING grid as conditions joined by the grid's connector;
    // with binds on a value becomes mark + the row's index (" :W3").
    static QString Conditions(const QueryModel& model, int grid, const QList<int>& rows, const QString& mark);
    // The select list item of a display row: the bare column when expr is just alias.column
    // (no shortening for an empty alias), otherwise expr under its quoted heading.
    static QString SelectItem(const QString& expr, const QString& name, const QString& alias);
};
