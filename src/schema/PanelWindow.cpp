#include "schema/PanelWindow.h"

#include "common/DisplayRoutines.h"
#include "objects/DetailPanel.h"
#include "platform/Twips.h"
#include "platform/WorkerThread.h"

#include <QGuiApplication>
#include <QScreen>

PanelWindow::PanelWindow(QWidget* parent, const QString& name, const QString& title)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_title(title)
{
    setObjectName(name);
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
}

PanelWindow::~PanelWindow() = default;

void PanelWindow::Hold(DetailPanel* panel, QSize designTwips, QMargins marginTwips)
{
    m_panel = panel;
    const QSize need = panel->sizeHint();
    const int width = qMax(Twips::ToPixelsX(designTwips.width()), need.width());
    const int height = qMax(Twips::ToPixelsY(designTwips.height()), need.height());
    panel->setGeometry(Twips::ToPixelsX(marginTwips.left()), Twips::ToPixelsY(marginTwips.top()), width, height);
    setFixedSize(width + Twips::ToPixelsX(marginTwips.left() + marginTwips.right()),
                 height + Twips::ToPixelsY(marginTwips.top() + marginTwips.bottom()));
}

void PanelWindow::SetCaption(const QString& servername, const QString& username)
{
    setWindowTitle(username + u'@' + servername + QStringLiteral(" - ") + m_title);
}

void PanelWindow::SetWorker(WorkerThread* worker)
{
    m_worker = worker;
    if (!m_panel)
        return;
    m_panel->sessionWorker = worker;
    // an opener that closes takes its worker along: the panel then runs on its own
    if (worker)
        connect(worker, &QObject::destroyed, this, [this] { m_panel->sessionWorker = nullptr; });
}

void PanelWindow::ShowOwned()
{
    DisplayRoutines::ApplyActiveFormColor(this);
    if (QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
}
