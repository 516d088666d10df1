#include "dba/security/ucAssignedTo.h"

#include "common/ColorThemes.h"
#include "common/DialogOpeners.h"
#include "common/DisplayRoutines.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/treegrid/TreeGridView.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/security/AssignedUsers.h"
#include "dba/security/TabPanel.h"
#include "dba/security/ToolbarTips.h"
#include "objects/PanelFetch.h"
#include "ora/OraDatabase.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/WaitCursor.h"
#include "platform/SessionQueue.h"
#include "platform/WorkerThread.h"
#include "schema/ModalWindow.h"
#include "schema/ScriptPane.h"
#include "schema/batch/frmAssignProfile.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
const QString kImages = QStringLiteral("ilucObjToolbar");
}

ucAssignedTo::ucAssignedTo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ucAssignedTo1"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    l->setSpacing(2);
    Toolbar2 = new KeyedToolbar(this);
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    Toolbar2->setIconSize(QSize(16, 16));
    Toolbar2->AddButton(QStringLiteral("assign"), IconRegistry::Instance().Icon(kImages, QStringLiteral("NEW")),
                        QStringLiteral("Assign users to the profile"));
    Toolbar2->AddButton(QStringLiteral("remove"), IconRegistry::Instance().Icon(kImages, QStringLiteral("DROP")),
                        QStringLiteral("Remove the selected users from the profile"));
    connect(Toolbar2, &KeyedToolbar::ButtonClick, this, &ucAssignedTo::ToolbarClick);
    ToolbarTips::Watch(Toolbar2);
    l->addWidget(Toolbar2);
    vbGrid = new ucMyGrid3(this);
    vbGrid->setObjectName(QStringLiteral("vbGrid"));
    l->addWidget(vbGrid, 1);
    // the account's state before the name
    connect(vbGrid, &ucMyGrid3::DrawMyImage, this,
            [this](int row, int col, QPainter* p, int x, int y, int, int h, bool, bool, bool, qint64, bool&, int& indent, int&, bool) {
                if (col != 1 || row < 1 || row > vbGrid->rows())
                    return;
                const QString key = vbGrid->RowTag(row);
                if (key.isEmpty())
                    return;
                IconRegistry::Instance().Icon(kImages, key).paint(p, QRect(x + 2, y + (h - 16) / 2, 16, 16));
                indent = 20;
            });
}

ucAssignedTo::~ucAssignedTo()
{
    // a borrowed worker is its owner's to wait for, and may be gone already; no event loop
    // runs in a destructor
    if (m_ownWorker)
        m_ownWorker->Queue().Drain();
}

WorkerThread& ucAssignedTo::Worker()
{
    if (!m_worker) {
        m_ownWorker = std::make_unique<WorkerThread>();
        m_worker = m_ownWorker.get();
    }
    return *m_worker;
}

bool ucAssignedTo::RoleMode() const { return AssignedUsers::IsRole(m_mode); }

void ucAssignedTo::InitObjects(const TabPanelContext& context)
{
    m_loadEnded = context.loadEnded;
    InitObjects(context.database, context.worker);
}

void ucAssignedTo::InitObjects(const OraDatabasePtr& db, WorkerThread* worker, const QString& mode)
{
    m_db = db;
    if (worker)
        m_worker = worker;
    m_mode = mode;
    Toolbar2->Button(QStringLiteral("assign"))->setToolTip(AssignedUsers::AssignTip(RoleMode()));
    Toolbar2->Button(QStringLiteral("remove"))->setToolTip(AssignedUsers::RemoveTip(RoleMode()));
    vbGrid->Clear(true);
    vbGrid->SetRowMode(true);
    vbGrid->SetMultiSelect(true);
    vbGrid->SetStretchLastColumnToFit(true);
    vbGrid->setCols(0);
}

QList<QWidget*> ucAssignedTo::GetControls() { return findChildren<QWidget*>(); }

void ucAssignedTo::Refresh(const QString& name)
{
    m_name = name;
    LoadAssignedUsers();
}

void ucAssignedTo::LoadAssignedUsers()
{
    if (!m_db)
        return;
    const bool role = RoleMode();
    // a newer name or Refresh takes the place of a load still waiting
    m_busy = true;
    setEnabled(false);
    setCursor(Qt::WaitCursor);
    PanelFetch::Post(Worker(), this, m_db, PanelQuery{AssignedUsers::Query(role), {{AssignedUsers::BindName(role), m_name}}},
                     [this, role](const PanelFetch& f) {
                         m_busy = false;
                         setEnabled(true);
                         unsetCursor();
                         ShowAssignedUsers(role, f);
                         if (m_loadEnded)
                             m_loadEnded();
                     },
                     TabPanels::kLoadKind);
}

void ucAssignedTo::ShowAssignedUsers(bool role, const PanelFetch& f)
{
    const QStringList columns = AssignedUsers::Columns(role);
    vbGrid->SetRedraw(false);
    vbGrid->setRows(0);
    if (vbGrid->cols() == 0) {
        vbGrid->setCols(int(columns.size()));
        for (int c = 0; c < columns.size(); ++c) {
            const QString& h = columns[c];
            vbGrid->SetTextMatrix(0, c + 1, h);
            vbGrid->SetColumnSortType(c + 1, UserList::IsDateColumn(h) ? 200 : 0);
            // the name's width leaves room for its icon
            const int width = h == QLatin1String("Username") ? 174
                            : h.endsWith(QLatin1String("Option")) || h == QLatin1String("Default Role") ? 96
                            : h.endsWith(QLatin1String("Tablespace")) || UserList::IsDateColumn(h) ? 150
                                                                                                   : 120;
            vbGrid->SetColWidth(c + 1, width);
        }
        vbGrid->SetColumnVisible(int(columns.size()), false);
    }
    if (!f.ok) {
        vbGrid->SetRedraw(true);
        Dialogs::Get().MsgBox(TabPanels::Failure(f), Mb::OKOnly, QString(), this);
        return;
    }
    const QVector<UserList::Row> rows = AssignedUsers::Rows(role, f.fields, f.rows);
    vbGrid->setRows(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].cells.size(); ++c)
            vbGrid->CellDetails(r + 1, c + 1, rows[r].cells[c], QString(), -1, -1, 5);
        vbGrid->SetRowTag(r + 1, rows[r].icon);
    }
    vbGrid->SetRedraw(true);
    // a selection left from before the load would point at other users
    vbGrid->Grid()->clearSelection();
}

void ucAssignedTo::ToolbarClick(const QString& key)
{
    if (m_busy)
        return;
    if (key == QLatin1String("assign"))
        Assign();
    else if (key == QLatin1String("remove"))
        Remove();
}

void ucAssignedTo::Assign()
{
    if (!m_db)
        return;
    const bool role = RoleMode();
    QPointer<frmAssignProfile> d = new frmAssignProfile(window());
    d->setWindowFlag(Qt::Window);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->oraDatabase = m_db;
    d->setWindowTitle(m_db->Connect() + u'@' + m_db->DatabaseName() + QStringLiteral(" - ")
                      + (role ? QStringLiteral("Assign User to Role") : QStringLiteral("Assign User to Profile")));
    // one session, one worker: the dialog's statements queue behind the owner's
    d->UseSessionWorker(&Worker());
    d->frmScript->hide();
    d->InitObject({role ? QStringLiteral("ROLE") : QStringLiteral("PROFILE"), QString(), QString()});
    d->cmbProfile->setCurrentText(m_name);
    DisplayRoutines::ApplyActiveFormColor(d);
    ModalWindow::Run(d);
    if (d)
        d->deleteLater();
    LoadAssignedUsers();
}

void ucAssignedTo::Remove()
{
    const int tag = vbGrid->cols();
    QStringList users;
    for (int r : vbGrid->SelectedRows())
        users << vbGrid->TextMatrix(r, tag);
    const QString script = AssignedUsers::RemovalScript(RoleMode(), m_name, users);
    if (script.isEmpty())
        return;
    DialogOpeners::ExecuteRequest request;
    request.database = m_db;
    request.statement = script;
    request.question = AssignedUsers::RemovalLabel(m_name);
    request.sessionWorker = &Worker();
    DialogOpeners::ShowExecuteDialog(request);
    LoadAssignedUsers();
}
