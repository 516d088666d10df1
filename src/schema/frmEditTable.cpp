#include "schema/frmEditTable.h"

#include "common/ColorThemes.h"
#include "common/DialogOpeners.h"
#include "common/MainWindowHost.h"
#include "ora/OraDatabase.h"
#include "schema/ucEditTable.h"

frmEditTable::frmEditTable(QWidget* parent)
    : EditorWindow(parent, QStringLiteral("frmEditTable"), QStringLiteral("Edit Table"), QStringLiteral("TABLE"), 7620, 7305)
{
    ucEditTable1 = new ucEditTable(this);
    ucEditTable1->setObjectName(QStringLiteral("ucEditTable1"));
    Hold(ucEditTable1);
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

void frmEditTable::Activated()
{
    if (MainWindowHost* host = MainWindowHost::Get())
        host->SetButtons(this);
}

frmEditTable* frmEditTable::Open(const DialogRequest& request)
{
    MainWindowHost* host = MainWindowHost::Get();
    auto* window = new frmEditTable(host ? host->Frame() : nullptr);
    window->Centre();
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
