#include "schema/EditorWindow.h"

#include "common/MainWindowHost.h"
#include "objects/DetailPanel.h"
#include "platform/IconRegistry.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

EditorWindow::EditorWindow(QWidget* parent, const QString& name, const QString& title, const QString& kind, int width, int height)
    : QWidget(parent, Qt::Window), m_title(title)
{
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    // no close box: the panel's Close button ends the window
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(title);
    setWindowIcon(IconRegistry::Instance().Icon(QStringLiteral("ilObjectType"), kind));
    resize(Twips::ToPixelsX(width), Twips::ToPixelsY(height));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
}

EditorWindow::~EditorWindow() = default;

void EditorWindow::Hold(DetailPanel* panel)
{
    layout()->addWidget(panel);
    connect(panel, &DetailPanel::CloseWin, this, [this] {
        m_closing = true;
        oraDatabase.reset();
        close();
    });
}

void EditorWindow::SetCaption()
{
    setWindowTitle(username + u'@' + servername + QStringLiteral(" - ") + m_title);
}

void EditorWindow::Centre()
{
    MainWindowHost* host = MainWindowHost::Get();
    if (QScreen* screen = host && host->Frame() ? host->Frame()->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void EditorWindow::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        Activated();
        SetCaption();
    }
}

void EditorWindow::closeEvent(QCloseEvent* e)
{
    if (!m_closing) {
        e->ignore();
        return;
    }
    oraDatabase.reset();
    QWidget::closeEvent(e);
}
