#include "reports/ReportPageView.h"

#include "reports/ReportBrowserText.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBrowser>
#include <QTimer>

#include <algorithm>
#include <limits>

ReportPageView::ReportPageView(QTextBrowser* browser, QObject* parent)
    : QObject(parent), m_browser(browser), m_pieces(new QTimer(this))
{
    // With the bar always there, a long page is laid out once, not again when it appears.
    m_browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A link that opens another page ends the one being put in.
    connect(m_browser, &QTextBrowser::sourceChanged, m_pieces, &QTimer::stop);
    m_pieces->setInterval(0);
    connect(m_pieces, &QTimer::timeout, this, &ReportPageView::AddPieces);
    m_browser->viewport()->installEventFilter(this);
}

bool ReportPageView::eventFilter(QObject* watched, QEvent* event)
{
    // The browser gives its document the new width once the resize has gone through.
    if (event->type() == QEvent::Resize && watched == m_browser->viewport() && !m_refitting) {
        m_refitting = true;
        QTimer::singleShot(0, this, &ReportPageView::Refit);
    }
    return QObject::eventFilter(watched, event);
}

void ReportPageView::Refit()
{
    m_refitting = false;
    if (m_loader.Refit())
        m_browser->viewport()->update();
}

void ReportPageView::ShowPage(const QString& page, const QUrl& base)
{
    m_pieces->stop();
    m_text = ReportBrowserText::ForBrowser(page);
    const QString& text = m_text;
    m_browser->document()->setBaseUrl(base);
    m_browser->setHtml(m_loader.Cut(text));
    if (!m_loader.Attach(*m_browser->document()))
        m_browser->setHtml(text);
    else if (!m_loader.Done())
        m_pieces->start();
}

void ReportPageView::Stop() { m_pieces->stop(); }

void ReportPageView::AddPieces()
{
    QAbstractTextDocumentLayout* layout = m_browser->document()->documentLayout();
    QElapsedTimer spent;
    spent.start();
    qreal from = std::numeric_limits<qreal>::max();
    {
        // The layout has the whole view repainted after every piece, however far below the
        // view it went in: only what shows of the new rows, and of what they moved down, is.
        const QSignalBlocker quiet(layout);
        bool more = true;
        while (more && spent.elapsed() < 4) {
            more = m_loader.Step();
            from = std::min(from, m_loader.AddedAt());
        }
    }
    emit layout->documentSizeChanged(layout->documentSize());
    QWidget* port = m_browser->viewport();
    const qreal top = from - m_browser->verticalScrollBar()->value();
    if (top < port->height())
        port->update(QRect(0, std::max(0, int(top) - 1), port->width(), port->height()));
    if (m_loader.Done())
        m_pieces->stop();
}
