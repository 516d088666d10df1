#pragma once

#include "reports/ReportPageLoader.h"

#include <QObject>
#include <QString>
#include <QUrl>

class QTextBrowser;
class QTimer;

// Shows a report page in the window's browser: the first rows at once, the rest of a long
// table added a piece at a time between the window's other work.
class ReportPageView : public QObject {
    Q_OBJECT
public:
    explicit ReportPageView(QTextBrowser* browser, QObject* parent = nullptr);

    QTextBrowser* Browser() const { return m_browser; }
    // text is the page as the browser is given it (ReportBrowserText); base resolves its links.
    void ShowPage(const QString& text, const QUrl& base);
    void Stop();
    bool Whole() const { return m_loader.Done(); }

private:
    QTextBrowser* m_browser;
    ReportPageLoader m_loader;
    QTimer* m_pieces;
};
