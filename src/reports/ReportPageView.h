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
    // page is the page file's text; base resolves its links.
    void ShowPage(const QString& page, const QUrl& base);
    // The page as the browser was given it.
    const QString& Text() const { return m_text; }
    void Stop();
    bool Whole() const { return m_loader.Done(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddPieces();
    void Refit();

    QTextBrowser* m_browser;
    ReportPageLoader m_loader;
    QString m_text;
    QTimer* m_pieces;
    bool m_refitting = false;
};
