#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// The queries of the session list: the general list straight from V$SESSION, or an activity
// list (CPU, In-Oracle time, one wait class) with the figure of each session; the filter's
// conditions with their values bound as flt1, flt2, ...
class SessionListQuery {
public:
    // The wait-event tables the activity lists read (as the event-class files give them).
    struct EventTables {
        QStringList classNames;   // by class index 0 to 30
        QStringList classEnabled; // ENABLE of each class, as text
        QStringList eventNames;   // events in table order
        QStringList eventClasses; // each event's class index, as text
        static EventTables FromLoaded(); // the tables of the program's event-class files
    };
    struct Text {
        QString sql;
        QVector<QPair<QString, QString>> binds; // name without the colon, value
        bool activity = false;
    };

    // kind: "General", "Using CPU", "In-Oracle" or a wait class's name; version: the
    // server's dotted version.
    static Text Compose(const QString& kind, const QString& filterText, const QString& version, const EventTables& events);
    // The filter's conditions (" and s.USERNAME  =  :flt1 " ...): only the dialog's seven
    // columns and four operators are taken.
    static QString FilterClause(const QString& filterText, QVector<QPair<QString, QString>>& binds);
    // The events of a kind as a list of SQL literals ("'a', 'b'"); empty for "Using CPU".
    static QString EventList(const QString& kind, const EventTables& events);
};
