#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The SQL window's toolbar, button by button in toolbar order. Separators have an empty key.
class SqlToolbarDef {
public:
    enum Kind { Button, Check, Group, DropDown, Separator };
    struct MenuItem {
        QString caption; // "-" for a separator
        QString key;
    };
    struct Entry {
        QString key;
        Kind kind = Button;
        QString tag;      // "s": one state for the whole window
        QString toolTip;
        bool offAtOpen = false;
        bool pressedAtOpen = false;
        QString image;    // key in "ilSQlToolbar"
        QVector<MenuItem> items;
    };
    static const QVector<Entry>& Entries();
    static const Entry* Find(const QString& key);
    // The keys of the buttons the window locks while a builder is shown.
    static const QStringList& EditorOnlyKeys();
};
