#pragma once

#include "ora/OraPtr.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

// The visual query builder as its hosts (the worksheet and the data window) see it. The
// builder in this folder implements it and installs the factory; a host that finds no
// factory, or one that declines, has no builder.
class QueryBuilderPane : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The condition grids as tabs rather than stacked panels.
    bool showTab = true;
    OraDatabasePtr oraDatabase;
    // The result of the builder's latest dictionary query; the host may drop it.
    OraDynasetPtr sqldynaset;
    QString username, servername;
    int ColorIndex = -1;

    virtual void InitMasterDetails() = 0;
    // The owners and the current owner's objects of the connection above.
    virtual void LoadSchema() = 0;
    // Without force asks "New Query ?" first; then an empty workspace.
    virtual void NewQuery(bool force = false) = 0;
    // The statement built; with false the parts are joined by blanks instead of line breaks.
    virtual QString GetSQL(bool lineBreaks = true) = 0;
    // Binds the WHERE and HAVING values on the database as "W" / "H" + row number.
    virtual void SetBindVariables(const OraDatabasePtr& database) = 0;
    // The same values as rows of a variable panel: name, value, type.
    using VariableAdder = std::function<void(const QString& name, const QString& value, const QString& type)>;
    virtual void AddMyBindVariables(const VariableAdder& addVariable) = 0;
    // While locked the owner list is fixed and nothing can be dropped on the workspace.
    virtual void LockObjects(bool lock) = 0;
    // A WHERE (or, for a grouped query, HAVING) condition on the display column of that name.
    virtual void AddCondition(const QString& column, const QString& op, const QString& value) = 0;
    // The splitters at their default places, then the layout for the builder's width.
    virtual void InitSpace() = 0;
    // Every control of the builder, for the colour themes.
    virtual QList<QWidget*> GetControls() const = 0;
    // Drops the host's objects; called before the host unloads the builder.
    virtual void ClearObjects() = 0;

    // master asks for a master-detail builder.
    using Factory = std::function<QueryBuilderPane*(QWidget* parent, bool master)>;
    static Factory& Creator();
    // Null when no builder of that kind is available.
    static QueryBuilderPane* Create(QWidget* parent, bool master);

signals:
    // The user runs the built query.
    void ExecutSQL();
};
