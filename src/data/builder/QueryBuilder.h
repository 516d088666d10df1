#pragma once

#include "ora/OraPtr.h"

#include <QString>
#include <QWidget>

#include <functional>

// What the data window asks of the visual query builder. The builder's own folder
// implements it and installs its factory; without one no data window can be made.
class QueryBuilder : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    OraDatabasePtr oraDatabase;
    OraDynasetPtr sqldynaset;
    QString username;
    QString servername;
    // The condition grids as tabs.
    bool showTab = false;

    // The owners and the current owner's objects of the connection above.
    virtual void LoadSchema() = 0;
    // Without force asks "New Query ?" first; then an empty workspace.
    virtual void NewQuery(bool force) = 0;
    // With bind variables in use, binds the WHERE values on the database ("W" + row number).
    virtual void SetBindVariables(const OraDatabasePtr& database) = 0;
    // The statement built; with false the parts are joined by blanks.
    virtual QString GetSQL(bool lineBreaks) = 0;
    // While locked the owner list is fixed and nothing can be dropped on the workspace.
    virtual void LockObjects(bool lock) = 0;
    // A WHERE (or, for a grouped query, HAVING) condition on the display column of that name.
    virtual void AddCondition(const QString& column, const QString& op, const QString& value) = 0;
    // Lays the workspace out for the builder's width.
    virtual void InitSpace() = 0;

    using Factory = std::function<QueryBuilder*(QWidget* parent)>;
    static Factory& Creator();
    static QueryBuilder* Create(QWidget* parent);
};
