#pragma once

#include <QString>
#include <QStringList>

// One table, view or synonym of the query: a table box on the canvas. Places and sizes are
// in twips from the canvas's top-left corner.
struct QueryBox {
    // Index 0 is the template, never shown; real boxes are 1 and up.
    int index = 0;
    // A closed box stays loaded but hidden until the next new query.
    bool loaded = false;
    bool visible = false;
    QString TableOwner;
    QString TableName;
    // The schema browser's object-kind tab it came from: 1 table, 2 view, 3 synonym.
    int TableType = 1;
    // The alias the SQL uses; always a plain identifier.
    QString alias;
    // The column list in list order; a link's Item is a position from 1.
    QStringList columns;
    // -1 never sorted, 0 ascending, 1 descending.
    int sortOrder = -1;
    int Left = 0, Top = 0, Width = 1970, Height = 2115;

    QString GetAlias() const { return alias; }
    // The column at a position from 1; empty when there is none.
    QString Column(int item) const;
    // Takes part in the query.
    bool Active() const { return loaded && visible; }
};
