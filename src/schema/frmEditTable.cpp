#include "schema/frmEditTable.h"

#include "common/ColorThemes.h"
#include "common/DialogOpeners.h"
#include "common/MainWindowHost.h"
#include "ora/OraDatabase.h"
#include "platform/IconRegistry.h"
#include "platform/Twips.h"
#include "schema/ucEditTable.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

frmEditTable::frmEditTable(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmEditTable"));
    setAttribute(Qt::WA_DeleteOnClose);
    // no close box: the editor's Close button ends the window
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(QStringLiteral("Edit Table"));
    setWindowIcon(IconRegistry::Instance().Icon(QStringLiteral("ilObjectType"), QStringLiteral("TABLE")));
    resize(Twips::ToPixelsX(7620), Twips::ToPixelsY(7305));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    ucEditTable1 = new ucEditTable(this);
    ucEditTable1->setObjectName(QStringLiteral("ucEditTable1"));
    layout->addWidget(ucEditTable1);
    connect(ucEditTable1, &DetailPanel::CloseWin, this, [this] {
        m_closing = true;
        oraDatabase.reset();
        close();
    });
}

frmEditTable::~frmEditTable() = default;

void frmEditTable::InitObject()
{
    ucEditTable1->oraDatabase = oraDatabase;
    ucEditTable1->oraSession = oraDatabase ? oraDatabase->Session() : OraSessionPtr();
    ucEditTable1->username = username;
    ucEditTable1->servername = servername;
    ucEditTable1->ColorIndex = ColorIndex;
    ucEditTable1->isPopUp = true;
    ucEditTable1->ResizeUserControl();
    ucEditTable1->InitObject();
    LoadTable(sUser, STable);
    // the buttons follow the tab at once, not only after the first click on one
    ucEditTable1->RefreshTab();
    SetCaption();
}

void frmEditTable::LoadTable(const QString& owner, const QString& table)
{
    ucEditTable1->LoadTable(owner, table);
}

void frmEditTable::SetCaption()
{
    setWindowTitle(username + u'@' + servername + QStringLiteral(" - Edit Table"));
}

void frmEditTable::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (MainWindowHost* host = MainWindowHost::Get())
            host->SetButtons(this);
        SetCaption();
    }
}

void frmEditTable::closeEvent(QCloseEvent* e)
{
    if (!m_closing) {
        e->ignore();
        return;
    }
    oraDatabase.reset();
    QWidget::closeEvent(e);
}

frmEditTable* frmEditTable::Open(const DialogRequest& request)
{
    MainWindowHost* host = MainWindowHost::Get();
    auto* window = new frmEditTable(host ? host->Frame() : nullptr);
    // centred on the screen
    if (QScreen* screen = host && host->Frame() ? host->Frame()->screen() : QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->oraDatabase = request.database;
    window->sUser = request.schema;
    window->STable = request.names.section(u'\t', 0, 0);
    window->username = request.username;
    window->servername = request.servername;
    window->ColorIndex = request.colorIndex;
    window->InitObject();
    ColorThemes::SetFormColor(window, request.colorIndex, false);
    window->show();
    window->raise();
    return window;
}

void frmEditTable::Register()
{
    DialogOpeners::Register(QStringLiteral("frmEditTable"), [](const DialogRequest& r) { Open(r); });
}
