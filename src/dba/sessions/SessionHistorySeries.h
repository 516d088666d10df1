#pragma once

#include "dba/sessions/clsMyTable.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The series of the session history chart: a tree of three headings over the host's
// statistics and wait-event histories (the in-Oracle time by wait class, each wait event,
// each statistic), the ticks kept in the selection file, and a series' value at a sample.
class SessionHistorySeries {
public:
    enum Kind { Heading = 0, Group = 1, Event = 2, Stat = 3 };
    struct Row {
        Kind kind = Heading;
        QString label;
        QString index; // column numbers, TAB between them for a class
        bool ticked = false;
    };

    // Headings and their leaves, each heading's leaves sorted by label as the tree shows them;
    // the headings in the order "In-Oracle Time", "Oracle System Statistics", "Oracle Wait Events".
    static QVector<Row> Build(const clsMyTable& stats, const clsMyTable& events);
    // Ticks the leaves the file's lines name; an empty text ticks every wait class.
    static void ApplyTicks(QVector<Row>& rows, const QString& text);
    // One line per ticked leaf in row order: keyword, TAB, label, CR LF.
    static QString TickText(const QVector<Row>& rows);
    static QString Keyword(Kind kind);
    // The series' value at sample row p: its Total, or with last its growth since the row before.
    static double SeriesValue(const clsMyTable& stats, const clsMyTable& events, qint32 p, const Row& series, bool last);
};
