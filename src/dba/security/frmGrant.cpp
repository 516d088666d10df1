#include "dba/security/frmGrant.h"

#include "common/BindParameters.h"
#include "common/ColorThemes.h"
#include "common/DialogOpeners.h"
#include "common/DisplayRoutines.h"
#include "common/MainWindowHost.h"
#include "controls/editor/rtCM.h"
#include "dba/security/GrantScript.h"
#include "dba/security/ObjectPrivilegeTable.h"
#include "objects/FetchChain.h"
#include "objects/PanelFetch.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/NormalCursor.h"
#include "platform/SessionQueue.h"
#include "platform/WaitCursor.h"
#include "platform/WorkerThread.h"
#include "schema/LookupCombo.h"
#include "schema/ModalWindow.h"
#include "schema/batch/BatchRunner.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kGrantImages = QStringLiteral("ilucObjToolbar");
// a newer grantee load takes the place of one still waiting
constexpr int kGranteeLoad = 1;
} // namespace

frmGrant::frmGrant(QWidget* parent) : BatchDialogFrame(QStringLiteral("frmGrant"), QStringLiteral("Grant"), parent)
{
    setWindowTitle(QStringLiteral("Grant Object Privileges"));
    auto* page = m_page = new QWidget;
    auto* pl = new QHBoxLayout(page);
    pl->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmbType = new QComboBox(page);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    cmbType->setEditable(true);
    cmbType->setInsertPolicy(QComboBox::NoInsert);
    cmbType->addItems(ObjectPrivilegeTable::Types());
    cmbType->setMaxVisibleItems(15);
    cmbSchema = new LookupCombo(page);
    cmbSchema->setObjectName(QStringLiteral("cmbSchema"));
    cmbObject = new LookupCombo(page);
    cmbObject->setObjectName(QStringLiteral("cmbObject"));
    form->addRow(QStringLiteral("Type:"), cmbType);
    form->addRow(QStringLiteral("Schema:"), cmbSchema);
    form->addRow(QStringLiteral("Object:"), cmbObject);
    left->addLayout(form);
    listPriv = new QListWidget(page);
    listPriv->setObjectName(QStringLiteral("listPriv"));
    // a click ticks or unticks one entry
    listPriv->setSelectionMode(QAbstractItemView::MultiSelection);
    left->addWidget(listPriv, 1);
    pl->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Grant To:"), page));
    head->addStretch(1);
    // it writes WITH GRANT OPTION
    chkAdmin = new QCheckBox(QStringLiteral("Grant Option"), page);
    chkAdmin->setObjectName(QStringLiteral("chkAdmin"));
    head->addWidget(chkAdmin);
    right->addLayout(head);
    lvUsers = new QTreeWidget(page);
    lvUsers->setObjectName(QStringLiteral("lvUsers"));
    lvUsers->setHeaderLabels({QStringLiteral("Available objects")});
    lvUsers->setRootIsDecorated(false);
    lvUsers->setUniformRowHeights(true);
    lvUsers->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvUsers->header()->setStretchLastSection(true);
    right->addWidget(lvUsers, 1);
    pl->addLayout(right, 1);
    Build(nullptr, page);
    resize(600, 380);

    connect(cmbType, qOverload<int>(&QComboBox::activated), this, [this](int) {
        if (bLoading)
            return;
        LoadObjectList();
        LoadPrivilegeList();
    });
    connect(cmbSchema, qOverload<int>(&QComboBox::activated), this, [this](int) {
        if (!bLoading)
            LoadObjectList();
    });
    cmbSchema->SetReader([this]() -> std::optional<LookupCombo::Read> {
        return LookupCombo::Read{&Runner().Worker(), oraDatabase,
                                 PanelQuery{QStringLiteral("select username from sys.all_users order by 1"), {}}, {}, {}};
    });
    cmbObject->SetReader([this]() -> std::optional<LookupCombo::Read> {
        const QString schema = cmbSchema->currentText(), type = cmbType->currentText();
        if (schema.isEmpty() || type.isEmpty())
            return std::nullopt;
        // a failing read is not told: the list stays empty
        m_boundObjectList = true;
        return LookupCombo::Read{
            &Runner().Worker(), oraDatabase,
            PanelQuery{QStringLiteral("select object_name from all_objects where owner=:owner and object_type=:type order by 1"),
                       {{QStringLiteral("owner"), schema}, {QStringLiteral("type"), type}}},
            {}, {}};
    });
}

frmGrant::~frmGrant() = default;

void frmGrant::InitObject()
{
    WaitCursor wait;
    ShowPage();
    bLoading = true;
    cmbType->setCurrentIndex(0);
    // a listed type is chosen; another stays as given, offering no privilege
    if (const int listed = cmbType->findText(sType, Qt::MatchExactly | Qt::MatchCaseSensitive); listed >= 0)
        cmbType->setCurrentIndex(listed);
    else if (!sType.isEmpty())
        cmbType->setEditText(sType);
    cmbSchema->ClearList();
    cmbSchema->setEditText(sUser);
    cmbObject->ClearList();
    cmbObject->setEditText(sObject);
    LoadPrivilegeList();
    LoadGrantees();
    bLoading = false;
}

void frmGrant::LoadPrivilegeList()
{
    listPriv->clear();
    listPriv->addItems(ObjectPrivilegeTable::Privileges(cmbType->currentText()));
}

void frmGrant::LoadGrantees()
{
    FetchChain chain(oraDatabase);
    chain.Add(PanelQuery{QStringLiteral("select username, 'USER' from all_users  union select role, 'ROLE' "
                                        "from dba_roles order by 2 desc,1"),
                         {}});
    ShowGranteesLoading(true);
    chain.Post(Runner().Worker(), this, kGranteeLoad, [this](const QVector<PanelFetch>& fetches) {
        ShowGranteesLoading(false);
        const PanelFetch f = fetches.value(0);
        if (!f.ok) {
            // the list keeps what it held
            Dialogs::Get().MsgBox(f.ran ? f.error : WorkerThread::BusyText(), Mb::OKOnly, QString(), this);
            return;
        }
        lvUsers->clear();
        const QIcon user = IconRegistry::Instance().Icon(kGrantImages, QStringLiteral("USER"));
        const QIcon role = IconRegistry::Instance().Icon(kGrantImages, QStringLiteral("ROLE"));
        QList<QTreeWidgetItem*> items;
        auto* pub = new QTreeWidgetItem(QStringList{QStringLiteral("PUBLIC")});
        pub->setIcon(0, user);
        items << pub;
        for (const QStringList& r : f.rows) {
            auto* item = new QTreeWidgetItem(QStringList{r.value(0)});
            item->setIcon(0, r.value(1) == QLatin1String("USER") ? user : role);
            items << item;
        }
        lvUsers->addTopLevelItems(items);
    });
}

void frmGrant::ShowGranteesLoading(bool loading)
{
    m_granteesLoading = loading;
    lvUsers->setEnabled(!loading);
    if (loading && lvUsers->topLevelItemCount() == 0) {
        auto* wait = new QTreeWidgetItem(QStringList{QStringLiteral("Loading...")});
        wait->setFlags(Qt::NoItemFlags);
        lvUsers->addTopLevelItem(wait);
        m_loadingItem = wait;
    } else if (!loading && m_loadingItem) {
        delete m_loadingItem;
        m_loadingItem = nullptr;
    }
}

void frmGrant::CancelLoads()
{
    Runner().Worker().Queue().Cancel(this);
    if (m_granteesLoading)
        ShowGranteesLoading(false);
    cmbSchema->CancelLoad();
    cmbObject->CancelLoad();
}

void frmGrant::LoadObjectList()
{
    if (cmbSchema->currentText().isEmpty() || cmbType->currentText().isEmpty())
        return;
    // a name of another schema or type goes with its list
    cmbObject->ClearList();
    cmbObject->setEditText(QString());
    cmbObject->LoadList();
}

QString frmGrant::BuildGrantScript() const
{
    QStringList grantees, privileges;
    for (int i = 0; i < lvUsers->topLevelItemCount(); ++i)
        if (lvUsers->topLevelItem(i)->isSelected())
            grantees << lvUsers->topLevelItem(i)->text(0);
    for (int i = 0; i < listPriv->count(); ++i)
        if (listPriv->item(i)->isSelected())
            privileges << listPriv->item(i)->text();
    return GrantScript::Build(cmbType->currentText(), cmbSchema->currentText(), cmbObject->currentText(), grantees,
                              privileges, chkAdmin->isChecked());
}

void frmGrant::ShowSQL()
{
    if (IsRunning())
        return;
    ShowText(QStringLiteral(" Script "));
    rTxtScript->SetText(BuildGrantScript());
}

void frmGrant::Grant()
{
    if (IsRunning())
        return;
    const QString script = BuildGrantScript();
    if (script.isEmpty())
        return;
    // what runs shows before the question
    ShowText(QStringLiteral(" Script "));
    rTxtScript->SetText(script);
    if (!DialogOpeners::ConfirmSelected(script, QString(), QStringLiteral("Grant Object Privileges ?"), this))
        return;
    if (!oraDatabase) {
        Dialogs::Get().MsgBox(QStringLiteral("Not connected."), Mb::OKOnly, QString(), this);
        return;
    }
    AlterScriptRunner::Result r;
    if (RunLogged(oraDatabase, AlterScriptRunner::Pieces(script), AlterScriptRunner::Policy(),
                  {cmdShowSQL, cmdCreate, cmbType, cmbSchema, cmbObject, listPriv, chkAdmin, lvUsers}, &r, 2, false))
        return;
    if (!r.Complete())
        Dialogs::Get().MsgBox(r.error, Mb::OKOnly, QString(), this);
    else
        Dialogs::Get().MsgBox(QStringLiteral("Command Success"), Mb::OKOnly, QString(), this);
}

void frmGrant::ReleaseConnection()
{
    if (oraDatabase && ownSession) {
        ClearParameters(oraDatabase);
    } else if (oraDatabase && m_boundObjectList && !Runner().Worker().IsRunning()) {
        // the opener's session: only the binds of the object list, never under its running statement
        QStringList keep = ParameterNames(oraDatabase);
        keep.removeIf([](const QString& n) {
            return n.compare(QLatin1String("owner"), Qt::CaseInsensitive) == 0
                   || n.compare(QLatin1String("type"), Qt::CaseInsensitive) == 0;
        });
        RemoveParametersNotIn(oraDatabase, keep);
    }
    m_boundObjectList = false;
    oraDatabase.reset();
    oraSession.reset();
}

void frmGrant::closeEvent(QCloseEvent* event)
{
    BatchDialogFrame::closeEvent(event);
    if (event->isAccepted()) {
        // what waits for the dialog is not read, and its answer would find no one
        CancelLoads();
        ReleaseConnection();
    }
}

// ---------------------------------------------------------------- openers

frmGrant* frmGrant::Open(const DialogRequest& r)
{
    auto* d = new frmGrant(MainWindowHost::Get() ? MainWindowHost::Get()->Frame() : nullptr);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->oraSession = r.session;
    d->oraDatabase = r.database;
    if (r.sessionWorker) {
        d->UseWorker(r.sessionWorker);
        // the opener's window may go first: the dialog then goes on with a worker of its own
        connect(r.sessionWorker, &QObject::destroyed, d, [d] {
            d->UseWorker(nullptr);
            // the grantees asked on the worker that went are asked again on the dialog's own
            if (d->m_granteesLoading)
                d->LoadGrantees();
        });
    }
    d->sUser = r.schema;
    d->sType = r.objectType;
    d->sObject = r.names.section(u'\t', 0, 0).trimmed();
    d->InitObject();
    if (r.colorIndex >= 0)
        ColorThemes::SetFormColor(d, r.colorIndex, false);
    else
        DisplayRoutines::ApplyActiveFormColor(d);
    return d;
}

void frmGrant::Register()
{
    DialogOpeners::Register(QStringLiteral("ShowGrantDialog"), [](const DialogRequest& r) {
        frmGrant* d = nullptr;
        try {
            WaitCursor wait;
            d = Open(r);
        } catch (const std::exception& e) {
            NormalCursor pointer;
            delete d;
            Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly);
            return;
        }
        d->show();
        d->raise();
    });
    DialogOpeners::Register(QStringLiteral("GrantObjects"), [](const DialogRequest& r) {
        frmGrant* d = Open(r);
        d->ownSession = true;
        ModalWindow::Run(d);
    });
}
