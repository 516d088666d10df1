#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

// The figures of the profiler pane's line grid, worked out from the line query's rows.
class ProfilerFigures {
public:
    struct Line {
        QString line;
        double count = 0;
        double time = 0; // ms
        QString text;
    };
    struct Row {
        QStringList cells; // Line, Count, Tot(ms), Avg(ms), Tot(%), Text
        double share = 0;  // of the unit's time, 0..1
        int barWidth = 0;  // twips; 0 for no bar
        QColor barColor;
    };

    static const QStringList& Headers();
    static const QVector<int>& Widths(); // twips

    // One row per line; a line that never ran gets empty figures and no bar, and so does
    // every line of a unit whose total time is 0 beyond its count and a share of 0.
    static QVector<Row> Rows(const QVector<Line>& lines, int barColumnWidth);
    // "#,##0" with decimals places after the point.
    static QString Format(double value, int decimals);
    // The source text on one line, tabs as four blanks.
    static QString OneLine(const QString& text);
    static QColor BarColor(double share);
    // Every cell followed by a TAB, every row by CR LF, the header first.
    static QString CopyAllText(const QVector<QStringList>& rows);
    // A field text as a number; 0 when it is empty or not a number.
    static double Number(const QString& text);
};
