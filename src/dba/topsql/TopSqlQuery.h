#pragma once

#include <QPair>
#include <QString>
#include <QVector>

// The statements of the Top SQL list: the cached statements ranked by one measure of
// V$SQLAREA, each with its share of the measure's total over the whole view, optionally
// only those whose text contains a search text (bound, never written into the statement).
class TopSqlQuery {
public:
    struct Measure {
        QString key, caption, header;
        QString expression; // the measure as the statement writes it
        bool time = false;  // one of the time measures, from server version 10 on
    };
    struct Text {
        QString sql;
        QString header;
        QVector<QPair<QString, QString>> binds; // name, value
    };

    // The bind of the search text.
    static QString SearchBind() { return QStringLiteral("sqlsearch"); }
    // Every measure in tab order; the time measures are the last eight.
    static const QVector<Measure>& Measures();
    // The measures a server of this major version offers (0: unreadable).
    static QVector<Measure> MeasuresFor(int majorVersion);
    // The statement of a tab key; false for a key that is no measure.
    static bool Compose(const QString& key, const QString& search, Text& out);

    enum Class { NonCritical = 0, NearCritical = 1, Critical = 2 };
    // By the percentage rounded to two decimals: above critical is critical, above near is
    // near critical.
    static Class Classify(double percent, double nearLimit = 5, double criticalLimit = 10);
    static QString FlagIcon(Class c);
};
