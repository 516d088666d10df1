#pragma once

#include <QPair>
#include <QString>
#include <QVector>

// A dictionary query with the values it binds: owner and object names never stand in the
// text. The caller binds them on its database object just before it runs the query.
struct PanelQuery {
    QString sql;
    QVector<QPair<QString, QString>> binds; // name, value, in the order they are bound
};
