#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextLength>
#include <QTextFrame>
#include <QTextTable>
#include <QTextCharFormat>
#include <QVector>

#include <memory>
#include <set>

class QTextDocument;

// Puts a page into the window's text document a piece at a time. The text document lays a
// table out whole, every cell of it measured first, so a page holding a table of 10,000
// rows would take seconds before anything shows. Each long table of the table form is cut
// after its first rows; the rest follow as tables of their own, each given the whole
// table's column widths and set against the one before, so that the rows read as one
// table, pixel for pixel. Everything else of the page goes in as it is.
//
// Cut gives the text to show at once; once the document holds it, Attach works out the
// widths (from a small table of the widest cells of each column); Step adds one piece. A
// table wider than the page gets the widths the browser narrows it to at that width; Refit
// works them out again once the page width changed.
class ReportPageLoader {
public:
    static constexpr int kRowsPerPiece = 100;
    // Rows a Step adds: small, so that the window answers between steps.
    static constexpr int kRowsPerStep = 20;

    // The page with each long table cut after its first rows; the rest is kept for Step.
    QString Cut(const QString& page);
    // doc holds what Cut gave. False when a table's widths could not be matched: the caller
    // then puts the whole page in at once.
    bool Attach(QTextDocument& doc);
    // Adds the next piece; false once the page is whole, or once the document was given
    // other text.
    bool Step();
    void Finish();
    // Works the widths out again after the page width changed, for the pieces in and still
    // to come; true when any piece was given other widths.
    bool Refit();
    bool Done() const { return m_next >= m_pieces.size(); }
    // Where, in the document, the last step put its rows: what lies below moved down.
    qreal AddedAt() const { return m_addedAt; }
    // Rows still to come.
    int PendingRows() const;

private:
    struct Table {
        int ordinal = 0;     // among the page's tables, in text order
        QString open;        // its opening tag
        QStringList header;  // its header cell lines
        QVector<QStringList> rows; // every row's lines, the first kRowsPerPiece shown at once
        QVector<QTextLength> widths;
        double topMargin = 0;
        QPointer<QTextFrame> last; // the last piece in the document; gone with the document's text
        QVector<QPointer<QTextTable>> frames; // every piece in the document, the first shown at once
        qreal measuredAt = -1; // the page width the widths were worked out at
        std::set<int> chosen;  // the rows of the widest cells of each column
        // The last piece built from its text, kept to build the next one by putting that
        // one's cell texts into it: reading a piece's text costs more than the rest of a step.
        std::shared_ptr<QTextDocument> model;
        QStringList modelTags;                 // its lines without their cell texts
        QVector<QTextCharFormat> modelFormats; // its cells' text formats, row by row
    };
    struct Piece {
        int table = 0;
        int from = 0, to = 0; // rows
    };
    bool Measure(Table& t, QTextTable& shown);
    QString PieceHtml(const Table& t, int from, int to) const;
    void Insert(const Piece& p);
    QTextDocument* Refill(Table& t, const Piece& p);
    void KeepModel(Table& t, const Piece& p, std::unique_ptr<QTextDocument> doc);

    QTextDocument* m_doc = nullptr;
    QVector<Table> m_tables;
    QVector<Piece> m_pieces;
    int m_next = 0;
    qreal m_addedAt = 0;
};
