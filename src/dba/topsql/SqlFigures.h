#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The General page's figures of one cached statement: the twenty rows of its grid (three
// groups, seventeen figures), the V$SQLAREA query that reads them (seven time figures from
// server version 10 on) and what each cell shows for a row of that query.
class SqlFigures {
public:
    struct Row {
        QString caption;
        bool group = false;
        QString icon;         // group rows
        QString total, perExec; // at start
        bool time = false;    // one of the seven time rows
    };
    // The grid's rows, top to bottom; a leaf row's key is its caption.
    static const QVector<Row>& Rows();

    // Bound as :address.
    static QString AddressBind() { return QStringLiteral("address"); }
    static QString Query(int majorVersion);
    static QString TextQuery();
    // The statement text as the page shows it: the pieces joined, formatted under the
    // header line when asked.
    static QString StatementText(const QStringList& pieces, bool format);

    struct Figure {
        QString key;
        QString total, perExec;
        bool setBar = false;
        qint32 bar = 0; // hundredths of a second, on the time rows
    };
    struct Result {
        QVector<Figure> figures;
        double executionTimeTotal = 0;
    };
    // The figures of the query's row (display texts, NULL as empty, by position).
    static Result Compute(const QStringList& fields, int majorVersion);
    // The bar of a time row, in per cent of the statement's time total.
    static double BarPercent(qint32 value, double executionTimeTotal);

    // "#,##0" and "#,##0.00" with the user's separators.
    static QString Whole(double v);
    static QString TwoDecimals(double v);
};
