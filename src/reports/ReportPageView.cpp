#include "reports/ReportPageView.h"

#include "reports/ReportBrowserText.h"

#include <QElapsedTimer>
#include <QTextBrowser>
#include <QTimer>

ReportPageView::ReportPageView(QTextBrowser* browser, QObject* parent)
    : QObject(parent), m_browser(browser), m_pieces(new QTimer(this))
{
    // With the bar always there, a long page is laid out once, not again when it appears.
    m_browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A link that opens another page ends the one being put in.
    connect(m_browser, &QTextBrowser::sourceChanged, m_pieces, &QTimer::stop);
    m_pieces->setInterval(0);
    connect(m_pieces, &QTimer::timeout, this, [this] {
        QElapsedTimer spent;
        spent.start();
        while (m_loader.Step() && spent.elapsed() < 8) {
        }
        if (m_loader.Done())
            m_pieces->stop();
    });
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
