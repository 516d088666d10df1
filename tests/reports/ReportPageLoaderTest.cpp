// A long page put into the browser's document a piece at a time must read and look as the
// whole page put in at once: the same text, the same pixels.
#include "reports/ReportPageLoader.h"
#include "reports/ReportPageView.h"

#include "reports/ReportBrowserText.h"
#include "reports/ReportPageWriter.h"
#include "reports/frmReport.h"

#include "support/ora/ScriptedFixture.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

class PageLoader : public ScriptedFixture {
protected:
    QTemporaryDir folder;

    // Two long tables of the table form with a short one and a record between them; the
    // widest texts of the first come late, so its first rows alone would give other widths.
    // Among the later rows are a text whose spaces the browser folds and one that reads as an
    // escape once it is put in, which must not be read a second time.
    QString WritePage()
    {
        QVector<QVector<OraValue>> first, second, shortRows;
        for (int i = 1; i <= 450; ++i)
            first.push_back({OraValue(QString::number(i)),
                             OraValue(i == 430   ? QString("a much longer text than any before it")
                                      : i == 326 ? QString("two  spaces") // the browser shows one
                                      : i == 426 ? QString("&#65; as written")
                                                 : "t " + QString::number(i % 7)),
                             i % 50 == 0 ? OraValue() : OraValue(QString::number(i * 1.25, 'f', 2)),
                             OraValue(QString(i > 400 ? "x < y & z" : "p"))});
        for (int i = 1; i <= 420; ++i)
            second.push_back({OraValue(QString(i % 3, QChar('w')) + " " + QString::number(i)), OraValue(QString::number(i % 9))});
        for (int i = 1; i <= 3; ++i)
            shortRows.push_back({OraValue(QString::number(i)), OraValue(QString("s"))});
        driver->OnQuery("select a, b, c, d from first", {"A", "B", "C", "D"}, first);
        driver->OnQuery("select e, f from second", QStringList{"E", "F"}, second);
        driver->OnQuery("select g, h from short", QStringList{"G", "H"}, shortRows);
        ReportPageWriter::Options o;
        o.folder = folder.path();
        o.draw = [] { return 5; };
        ReportPageWriter page(db, o);
        page.OpenFile();
        page.WriteTitle2("LONG PAGE");
        page.WriteTable("select a, b, c, d from first", "FIRST");
        page.WriteTable("select g, h from short", "SHORT");
        page.WriteRecord("select g, h from short", "RECORD");
        page.WriteTable("select e, f from second", "SECOND");
        page.CloseFile();
        QFile f(page.PageFile());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }
};

void Prepare(QTextDocument& doc)
{
    doc.setDocumentMargin(4);
    doc.setTextWidth(700);
}

// The document's text without its empty lines: between two pieces the document keeps an
// empty block of no height, which the pixels below show takes no room.
QStringList Text(const QTextDocument& doc)
{
    QStringList out;
    for (const QString& line : doc.toPlainText().split(QLatin1Char('\n')))
        if (!line.isEmpty())
            out << line;
    return out;
}

// Whether both documents paint the same pixels, strip by strip.
bool SamePixels(QTextDocument& a, QTextDocument& b, QString& where)
{
    const QSizeF sa = a.documentLayout()->documentSize(), sb = b.documentLayout()->documentSize();
    if (sa != sb) {
        where = QStringLiteral("sizes %1x%2 and %3x%4").arg(sa.width()).arg(sa.height()).arg(sb.width()).arg(sb.height());
        return false;
    }
    constexpr int kStrip = 1000;
    for (int y = 0; y < int(sa.height()); y += kStrip) {
        auto paint = [&](QTextDocument& d) {
            QImage img(int(sa.width()) + 1, kStrip, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            p.translate(0, -y);
            d.drawContents(&p, QRectF(0, y, sa.width() + 1, kStrip));
            return img;
        };
        const QImage ia = paint(a), ib = paint(b);
        for (int row = 0; row < kStrip; ++row)
            if (std::memcmp(ia.constScanLine(row), ib.constScanLine(row), size_t(ia.bytesPerLine())) != 0) {
                where = QStringLiteral("first difference at y %1").arg(y + row);
                return false;
            }
    }
    return true;
}

} // namespace

TEST_F(PageLoader, APageInPiecesReadsAndPaintsAsTheWholePage)
{
    const QString page = ReportBrowserText::ForBrowser(WritePage());
    QTextDocument whole;
    Prepare(whole);
    whole.setHtml(page);

    QTextDocument pieces;
    Prepare(pieces);
    ReportPageLoader loader;
    pieces.setHtml(loader.Cut(page));
    ASSERT_TRUE(loader.Attach(pieces));
    // The first rows of each long table show at once, with all that follows them.
    EXPECT_EQ(loader.PendingRows(), 350 + 320);
    const QString shown = pieces.toPlainText();
    EXPECT_TRUE(shown.contains("\n100\n")) << shown.left(2000).toStdString();
    EXPECT_FALSE(shown.contains("\n101\n"));
    EXPECT_TRUE(shown.contains("Number of record(s) : 450"));
    EXPECT_TRUE(shown.contains("w 100"));
    EXPECT_FALSE(shown.contains("w 101"));
    EXPECT_TRUE(shown.contains("Number of record(s) : 420"));

    int steps = 0;
    while (loader.Step())
        ++steps;
    constexpr int step = ReportPageLoader::kRowsPerStep;
    EXPECT_EQ(steps, (350 + step - 1) / step + (320 + step - 1) / step - 1); // the last ends it
    EXPECT_TRUE(loader.Done());
    EXPECT_EQ(loader.PendingRows(), 0);
    EXPECT_EQ(Text(pieces), Text(whole));
    QString where;
    EXPECT_TRUE(SamePixels(whole, pieces, where)) << where.toStdString();
}

TEST_F(PageLoader, AShortPageGoesInAsItIs)
{
    driver->OnQuery("select a from t", QStringList{"A"}, {{OraValue(QString("1"))}, {OraValue(QString("2"))}});
    ReportPageWriter::Options o;
    o.folder = folder.path();
    ReportPageWriter writer(db, o);
    writer.OpenFile();
    writer.WriteTable("select a from t", "T");
    writer.CloseFile();
    QFile f(writer.PageFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString page = ReportBrowserText::ForBrowser(QString::fromUtf8(f.readAll()));
    ReportPageLoader loader;
    EXPECT_EQ(loader.Cut(page), page);
    QTextDocument doc;
    doc.setHtml(page);
    EXPECT_TRUE(loader.Attach(doc));
    EXPECT_TRUE(loader.Done());
    EXPECT_FALSE(loader.Step());
}

// The window shows the first rows, adds the rest while it goes on, and leaves the page file
// as the writer made it, byte for byte.
TEST_F(PageLoader, TheWindowFillsTheLongPageInAndLeavesItsFileAsItWas)
{
    WritePage();
    const QString path = folder.filePath("~tmp5.htm");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    frmReport w;
    w.ShowPage(path);
    EXPECT_FALSE(w.PageWhole());
    EXPECT_FALSE(w.WebBrowser1->toPlainText().contains("w 420"));
    for (int turn = 0; turn < 1000 && !w.PageWhole(); ++turn)
        QCoreApplication::processEvents();
    ASSERT_TRUE(w.PageWhole());
    QTextDocument whole;
    whole.setHtml(ReportBrowserText::ForBrowser(QString::fromUtf8(before)));
    EXPECT_EQ(Text(*w.WebBrowser1->document()), Text(whole));
    // The printer gets the page as one document, as the browser would have had it.
    EXPECT_EQ(w.PrintedPage()->toPlainText(), whole.toPlainText());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();
    // Showing it again starts over.
    w.ShowPage(path);
    EXPECT_FALSE(w.PageWhole());
    EXPECT_FALSE(w.WebBrowser1->toPlainText().contains("w 420"));
}

// A table wider than the page is narrowed by the browser to fit, in its own way at each
// width: its pieces take the narrowed widths, and take them again when the width changes
// while they come in.
TEST_F(PageLoader, ATableTooWideForThePageIsNarrowedAsTheWholePageIs)
{
    const QString page = ReportBrowserText::ForBrowser(WritePage());
    const struct {
        qreal shownAt, resizedTo;
    } cases[] = {{200, 200}, {200, 700}, {700, 250}, {250, 180}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shownAt << " then " << c.resizedTo);
        QTextDocument pieces;
        Prepare(pieces);
        pieces.setTextWidth(c.shownAt);
        ReportPageLoader loader;
        pieces.setHtml(loader.Cut(page));
        ASSERT_TRUE(loader.Attach(pieces));
        EXPECT_EQ(loader.PendingRows(), 350 + 320);
        for (int k = 0; k < 5; ++k)
            loader.Step();
        pieces.setTextWidth(c.resizedTo);
        loader.Refit();
        loader.Finish();
        QTextDocument whole;
        Prepare(whole);
        whole.setTextWidth(c.resizedTo);
        whole.setHtml(page);
        EXPECT_EQ(Text(pieces), Text(whole));
        QString where;
        EXPECT_TRUE(SamePixels(whole, pieces, where)) << where.toStdString();
    }
}

// The view in a window too narrow for the table: the first rows show at once, and a wider
// window while the rest comes in gets the table as the whole page would show it there.
TEST_F(PageLoader, TheViewRefitsANarrowedTableWhenTheWindowWidens)
{
    const QString page = WritePage();
    QTextBrowser browser;
    ReportPageView view(&browser);
    browser.resize(260, 400);
    browser.show();
    QCoreApplication::processEvents();
    view.ShowPage(page, QUrl());
    EXPECT_FALSE(view.Whole());
    browser.resize(760, 400);
    for (int turn = 0; turn < 2000 && !view.Whole(); ++turn)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(view.Whole());
    QTextDocument whole;
    whole.setDefaultFont(browser.document()->defaultFont());
    whole.setDocumentMargin(browser.document()->documentMargin());
    whole.setTextWidth(browser.document()->textWidth());
    whole.setHtml(ReportBrowserText::ForBrowser(page));
    QString where;
    EXPECT_TRUE(SamePixels(whole, *browser.document(), where)) << where.toStdString();
}

// The document given other text before the page is whole: the rest is dropped, never put
// into the new text.
TEST_F(PageLoader, OtherTextInTheDocumentEndsThePieces)
{
    const QString page = ReportBrowserText::ForBrowser(WritePage());
    QTextDocument doc;
    Prepare(doc);
    ReportPageLoader loader;
    doc.setHtml(loader.Cut(page));
    ASSERT_TRUE(loader.Attach(doc));
    ASSERT_TRUE(loader.Step());
    doc.setHtml("<p>another page</p>");
    EXPECT_FALSE(loader.Step());
    EXPECT_TRUE(loader.Done());
    EXPECT_EQ(doc.toPlainText(), "another page");
}

// The view is at the end of what is in while the rest comes in: the rows that go in there,
// and what they move down, show on screen as the page laid out afresh would show them, and
// the scroll bar reaches the new end.
TEST_F(PageLoader, RowsComingInWhereTheViewIsShowAndTheBarGrows)
{
    const QString page = WritePage();
    QTextBrowser browser;
    ReportPageView view(&browser);
    browser.resize(700, 300);
    browser.show();
    view.ShowPage(page, QUrl::fromLocalFile(folder.filePath("page.htm")));
    ASSERT_FALSE(view.Whole());
    QScrollBar* bar = browser.verticalScrollBar();
    QCoreApplication::processEvents();
    // Just above the first table's hundredth row: the next rows go in inside the view.
    const QTextTable* first = nullptr;
    for (QTextFrame* f : browser.document()->rootFrame()->childFrames())
        if ((first = qobject_cast<QTextTable*>(f)) && first->rows() > 100)
            break;
    ASSERT_TRUE(first);
    const QRectF firstRect = browser.document()->documentLayout()->frameBoundingRect(const_cast<QTextTable*>(first));
    bar->setValue(int(firstRect.bottom()) - 200);
    QCoreApplication::processEvents();
    const int endBefore = bar->maximum();
    for (int turn = 0; turn < 1000 && !view.Whole(); ++turn)
        QCoreApplication::processEvents();
    ASSERT_TRUE(view.Whole());
    QCoreApplication::processEvents();
    EXPECT_GT(bar->maximum(), endBefore);
    const QImage onScreen = browser.screen()->grabWindow(browser.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage afresh = browser.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(onScreen.size(), afresh.size());
    EXPECT_TRUE(onScreen == afresh);
}
