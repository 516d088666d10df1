#include "schema/frmEditIndex.h"

#include "common/ColorThemes.h"
#include "common/DialogOpeners.h"
#include "common/MainWindowHost.h"
#include "ora/OraDatabase.h"
#include "platform/IconRegistry.h"
#include "platform/Twips.h"
#include "schema/ucIndex.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QPointer<frmEditIndex>& Window()
{
    static QPointer<frmEditIndex> window;
    return window;
}
} // namespace

frmEditIndex::frmEditIndex(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmEditIndex"));
    setAttribute(Qt::WA_DeleteOnClose);
    // no close box: the panel's Close button ends the window
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(QStringLiteral("Edit Index"));
    setWindowIcon(IconRegistry::Instance().Icon(QStringLiteral("ilObjectType"), QStringLiteral("INDEX")));
    resize(Twips::ToPixelsX(7230), Twips::ToPixelsY(6810));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    ucIndex1 = new ucIndex(this);
    ucIndex1->setObjectName(QStringLiteral("ucIndex1"));
    layout->addWidget(ucIndex1);
    connect(ucIndex1, &DetailPanel::CloseWin, this, [this] {
        m_closing = true;
        oraDatabase.reset();
        close();
    });
}

frmEditIndex::~frmEditIndex() = default;

void frmEditIndex::InitObject()
{
    ucIndex1->oraDatabase = oraDatabase;
    ucIndex1->oraSession = oraDatabase ? oraDatabase->Session() : OraSessionPtr();
    // the opener's connection, for the panel's own windows ("..." describes the table)
    ucIndex1->username = username;
    ucIndex1->password = password;
    ucIndex1->servername = servername;
    ucIndex1->ColorIndex = ColorIndex;
    ucIndex1->isSelectAnyTable = isSelectAnyTable;
    ucIndex1->isPopUp = true;
    ucIndex1->sUser = sUser;
    ucIndex1->InitObject();
    ucIndex1->ResizeUserControl();
    ucIndex1->LoadIndex(sUser, Sindex);
    // the buttons follow the tab at once, not only after the first click on one
    ucIndex1->RefreshTab();
    SetCaption();
}

void frmEditIndex::SetCaption()
{
    setWindowTitle(username + u'@' + servername + QStringLiteral(" - Edit Index"));
}

void frmEditIndex::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        SetCaption();
}

void frmEditIndex::closeEvent(QCloseEvent* e)
{
    if (!m_closing) {
        e->ignore();
        return;
    }
    oraDatabase.reset();
    QWidget::closeEvent(e);
}

frmEditIndex* frmEditIndex::Open(const DialogRequest& request)
{
    if (!Window()) {
        MainWindowHost* host = MainWindowHost::Get();
        Window() = new frmEditIndex(host ? host->Frame() : nullptr);
        // centred on the screen the first time it opens
        if (QScreen* screen = host && host->Frame() ? host->Frame()->screen() : QGuiApplication::primaryScreen())
            Window()->move(screen->availableGeometry().center() - Window()->rect().center());
    }
    frmEditIndex* window = Window();
    window->oraDatabase = request.database;
    window->sUser = request.schema;
    window->Sindex = request.names.section(u'\t', 0, 0);
    window->username = request.username;
    window->password = request.password;
    window->servername = request.servername;
    window->ColorIndex = request.colorIndex;
    window->isSelectAnyTable = request.selectAnyTable;
    window->InitObject();
    ColorThemes::SetFormColor(window, request.colorIndex, false);
    window->show();
    window->raise();
    return window;
}

void frmEditIndex::Register()
{
    DialogOpeners::Register(QStringLiteral("frmEditIndex"), [](const DialogRequest& r) { Open(r); });
}
