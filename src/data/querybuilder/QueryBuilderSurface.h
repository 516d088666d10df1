#pragma once

#include "ora/OraPtr.h"

#include <QList>
#include <QObject>
#include <QString>

class QLineEdit;
class QWidget;
class QueryModel;
class SchemaBrowser;
class Workspace;

// The schema browser and the workspace as the builder control holds them: each fills the
// area the control gives it, and the control's public calls that concern them come here.
//   LoadSchema -> LoadSchema(oraDatabase, username); LockObjects -> LockObjects;
//   NewQuery (after the model's) -> NewQuery; ClearObjects -> ClearObjects;
//   a column dropped on clause grid i -> DraggedBox() and DraggedItems(), then EndDrag().
// The clause grids take drops while setGridDropMode says 1.
class QueryBuilderSurface : public QObject {
    Q_OBJECT
public:
    QueryBuilderSurface(QueryModel& model, QWidget* browserArea, QWidget* workspaceArea, QLineEdit* zoneText,
                        QObject* parent = nullptr);
    ~QueryBuilderSurface() override;

    SchemaBrowser* Browser() const { return m_browser; }
    Workspace* Space() const { return m_workspace; }

    // The builder's latest dictionary dynaset is kept here.
    void KeepDynasetIn(OraDynasetPtr* dynaset);
    void SetGridDropMode(const std::function<void(int mode)>& f);
    void SetColorIndex(int index);

    void LoadSchema(const OraDatabasePtr& db, const QString& username);
    void LockObjects(bool locked);
    // The boxes go; the model was emptied by the caller.
    void NewQuery();
    // Saves the favourites and drops the database object.
    void ClearObjects();

    // The box a column drag started from (-1 for none) and its selected columns (positions from 1).
    int DraggedBox() const;
    QList<int> DraggedItems() const;
    void EndDrag();

signals:
    void ModelChanged();

private:
    QueryModel& m_model;
    SchemaBrowser* m_browser;
    Workspace* m_workspace;
};
