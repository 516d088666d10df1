#include "dba/security/ucUserObjects.h"

#include "dba/security/ObjectGrantModel.h"
#include "dba/security/ObjectPrivilegeTable.h"
#include "objects/FetchChain.h"
#include "objects/PanelFetch.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/SessionQueue.h"
#include "platform/WorkerThread.h"
#include "schema/LookupCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kObjectTabNoSchema = QStringLiteral("<Schema>");

QTreeWidget* OneColumnList(const QString& header, const QString& name, QWidget* parent)
{
    auto* l = new QTreeWidget(parent);
    l->setObjectName(name);
    l->setHeaderLabels({header});
    l->setRootIsDecorated(false);
    l->setUniformRowHeights(true);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->header()->setStretchLastSection(true);
    l->header()->setSectionsClickable(false);
    return l;
}

} // namespace

ucUserObjects::ucUserObjects(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ucUserObjects1"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    picV = new QSplitter(Qt::Horizontal, this);
    picV->setObjectName(QStringLiteral("picV"));
    picV->setChildrenCollapsible(false);
    outer->addWidget(picV);

    ucFmAvailable = new QGroupBox(QStringLiteral("Available Object Privileges "), picV);
    ucFmAvailable->setObjectName(QStringLiteral("ucFmAvailable"));
    auto* al = new QVBoxLayout(ucFmAvailable);
    al->setSpacing(4);
    cmbUser = new LookupCombo(ucFmAvailable);
    cmbUser->setObjectName(QStringLiteral("cmbUser"));
    cmbType = new QComboBox(ucFmAvailable);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    lvObjects = OneColumnList(QStringLiteral("Objects"), QStringLiteral("lvObjects"), ucFmAvailable);
    lvPrivileges = OneColumnList(QStringLiteral("Privileges"), QStringLiteral("lvPrivileges"), ucFmAvailable);
    al->addWidget(cmbUser);
    al->addWidget(cmbType);
    al->addWidget(lvObjects, 2);
    al->addWidget(lvPrivileges, 1);

    auto* right = new QWidget(picV);
    auto* rl = new QHBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    auto* middle = new QVBoxLayout;
    cmdAdd = new QPushButton(QStringLiteral(">>"), right);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdRemove = new QPushButton(QStringLiteral("<<"), right);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    for (QPushButton* b : {cmdAdd, cmdRemove})
        b->setFixedWidth(40);
    middle->addStretch(1);
    middle->addWidget(cmdAdd);
    middle->addSpacing(12);
    middle->addWidget(cmdRemove);
    middle->addStretch(1);
    rl->addLayout(middle);
    ucFmGranted = new QGroupBox(QStringLiteral(" Granted Object Privileges"), right);
    ucFmGranted->setObjectName(QStringLiteral("ucFmGranted"));
    auto* gl = new QVBoxLayout(ucFmGranted);
    m_model = new ObjectGrantModel(this);
    vbGrid = new QTableView(ucFmGranted);
    vbGrid->setObjectName(QStringLiteral("vbGrid"));
    vbGrid->setModel(m_model);
    vbGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vbGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    vbGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vbGrid->verticalHeader()->hide();
    vbGrid->verticalHeader()->setDefaultSectionSize(vbGrid->fontMetrics().height() + 6);
    vbGrid->setShowGrid(false);
    vbGrid->setAlternatingRowColors(true);
    vbGrid->setWordWrap(false);
    vbGrid->horizontalHeader()->setSectionsClickable(true);
    vbGrid->horizontalHeader()->setHighlightSections(false);
    vbGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    chkAdmin = new QCheckBox(QStringLiteral("Grant Option"), ucFmGranted);
    chkAdmin->setObjectName(QStringLiteral("chkAdmin"));
    chkAdmin->setChecked(true);
    gl->addWidget(vbGrid, 1);
    gl->addWidget(chkAdmin);
    rl->addWidget(ucFmGranted, 1);
    picV->setStretchFactor(0, 1);
    picV->setStretchFactor(1, 2);

    connect(cmbUser, qOverload<int>(&QComboBox::activated), this, [this](int) {
        if (SchemaChosen())
            ListSchemaObjects();
    });
    connect(cmbUser->lineEdit(), &QLineEdit::returnPressed, this, [this] { ListSchemaObjects(); });
    connect(cmbType, qOverload<int>(&QComboBox::activated), this, [this](int) {
        if (SchemaChosen())
            ListSchemaObjects();
    });
    connect(cmdAdd, &QPushButton::clicked, this, &ucUserObjects::AddSelectedGrants);
    connect(cmdRemove, &QPushButton::clicked, this, &ucUserObjects::RemoveSelectedGrants);
    connect(lvPrivileges, &QTreeWidget::itemDoubleClicked, this, [this] { AddSelectedGrants(); });
    connect(vbGrid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // a double click on the check box switches it, nothing more
        if (!(IsUser() && i.column() == 3))
            RemoveSelectedGrants();
    });
    connect(chkAdmin, &QCheckBox::clicked, this, &ucUserObjects::SetGrantOption);
    connect(vbGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, &ucUserObjects::SortBy);
}

ucUserObjects::~ucUserObjects()
{
    // no event loop runs in a destructor
    if (m_ownWorker)
        m_ownWorker->Queue().Drain();
}

WorkerThread& ucUserObjects::Worker()
{
    if (m_context.worker)
        return *m_context.worker;
    if (!m_ownWorker)
        m_ownWorker = std::make_unique<WorkerThread>();
    return *m_ownWorker;
}

void ucUserObjects::Say(const QString& text) { Dialogs::Get().MsgBox(text, Mb::OKOnly, QString(), this); }

bool ucUserObjects::SchemaChosen() const
{
    const QString s = cmbUser->currentText();
    return !s.isEmpty() && s != kObjectTabNoSchema;
}

void ucUserObjects::InitObjects(const TabPanelContext& context)
{
    m_context = context;
    cmbUser->ClearList();
    cmbUser->setEditText(kObjectTabNoSchema);
    sGranteeType = context.kind.isEmpty() ? QStringLiteral("USER") : context.kind;
    // the first preparation shows a table; a later one keeps the user's type
    if (cmbType->count() == 0) {
        cmbType->addItems(ObjectPrivilegeTable::Types());
        cmbType->setCurrentIndex(cmbType->findText(QStringLiteral("TABLE")));
    }
    chkAdmin->setVisible(IsUser());
    m_model->SetUser(IsUser());
    lvObjects->clear();
    lvPrivileges->clear();
    const OraDatabasePtr db = context.database;
    // a failing read is not told; the next drop-down reads again
    cmbUser->SetReader([this, db]() -> std::optional<LookupCombo::Read> {
        return LookupCombo::Read{&Worker(), db, PanelQuery{QStringLiteral("select username from all_users order by 1"), {}}, {}, {}};
    });
    SizeColumns();
}

void ucUserObjects::SizeColumns()
{
    const int widths[] = {120, 100, 180, 80};
    for (int c = 0; c < m_model->columnCount(); ++c)
        vbGrid->setColumnWidth(c, widths[c]);
    vbGrid->horizontalHeader()->setStretchLastSection(true);
}

QList<QWidget*> ucUserObjects::GetControls() { return findChildren<QWidget*>(); }

void ucUserObjects::Refresh(const QString& grantee, bool asNew)
{
    gGrantedTo = grantee;
    // the first load lists the grantee's own schema; later ones keep the user's choice
    if (!SchemaChosen()) {
        cmbUser->setEditText(grantee);
        ListSchemaObjects();
    }
    LoadGrantedPrivileges(asNew);
}

void ucUserObjects::Reset() { m_model->Clear(); }

ScriptSection ucUserObjects::GetSQL(const QString& grantee)
{
    if (!grantee.isEmpty())
        gGrantedTo = grantee;
    return m_model->Rows().GetSQL(gGrantedTo);
}

void ucUserObjects::ShowLoading()
{
    const bool loading = Loading();
    setEnabled(!loading);
    if (loading) {
        setCursor(Qt::WaitCursor);
        return;
    }
    unsetCursor();
    if (m_context.loadEnded)
        m_context.loadEnded();
}

void ucUserObjects::LoadGrantedPrivileges(bool asNew)
{
    // a reset of the box only: no row changes, nothing is said
    chkAdmin->setChecked(true);
    if (!m_context.database)
        return;
    // the type tells a directory, which is granted without its schema; a server before 12c
    // has no TYPE column and shows no directory grants here
    const QVector<QPair<QString, QString>> binds{{QStringLiteral("username"), gGrantedTo}};
    FetchChain chain(m_context.database);
    chain.Add(PanelQuery{QStringLiteral("select PRIVILEGE,owner, table_name, grantable, type from dba_tab_privs "
                                        "where grantee=:username order by 3"),
                         binds},
              PanelQuery{QStringLiteral("select PRIVILEGE,owner, table_name, grantable from dba_tab_privs "
                                        "where grantee=:username order by 3"),
                         binds},
              QStringLiteral("ORA-00904"));
    m_loadingGrants = true;
    ShowLoading();
    chain.Post(Worker(), this, TabPanels::kLoadKind, [this, asNew](const QVector<PanelFetch>& fetches) {
        m_loadingGrants = false;
        ShowLoading();
        const PanelFetch f = fetches.value(0);
        if (!f.ok) {
            m_model->Clear();
            Say(f.ran ? f.error : WorkerThread::BusyText());
            return;
        }
        m_model->Load(f.rows, asNew);
        vbGrid->horizontalHeader()->setSortIndicatorShown(false);
    });
}

void ucUserObjects::ListSchemaObjects()
{
    if (!m_context.database)
        return;
    lvObjects->clear();
    lvPrivileges->clear();
    const QString type = cmbType->currentText();
    m_loadingObjects = true;
    ShowLoading();
    PanelFetch::Post(Worker(), this, m_context.database,
                     PanelQuery{QStringLiteral("select distinct object_name from all_objects where owner=:owner and "
                                               "object_type= :type order by 1"),
                                {{QStringLiteral("owner"), cmbUser->currentText()}, {QStringLiteral("type"), type}}},
                     [this, type](const PanelFetch& f) {
                         m_loadingObjects = false;
                         ShowLoading();
                         if (!f.ok) {
                             Say(f.ran ? f.error : WorkerThread::BusyText());
                             return;
                         }
                         const QIcon icon = IconRegistry::Instance().Icon(QStringLiteral("ilObjectType"), type);
                         QList<QTreeWidgetItem*> items;
                         items.reserve(f.rows.size());
                         for (const QStringList& r : f.rows) {
                             auto* item = new QTreeWidgetItem(QStringList{r.value(0)});
                             item->setIcon(0, icon);
                             items << item;
                         }
                         lvObjects->clear();
                         lvObjects->addTopLevelItems(items);
                         ListTypePrivileges();
                     },
                     TabPanels::kListKind);
}

void ucUserObjects::ListTypePrivileges()
{
    lvPrivileges->clear();
    for (const QString& p : ObjectPrivilegeTable::TabPrivileges(cmbType->currentText()))
        lvPrivileges->addTopLevelItem(new QTreeWidgetItem(QStringList{p}));
}

void ucUserObjects::AddSelectedGrants()
{
    if (!SchemaChosen()) {
        Say(QStringLiteral("Please select schema."));
        cmbUser->setFocus();
        return;
    }
    const QList<QTreeWidgetItem*> objects = lvObjects->selectedItems();
    const QList<QTreeWidgetItem*> privileges = lvPrivileges->selectedItems();
    if (objects.isEmpty() || privileges.isEmpty())
        return;
    const QString schema = cmbUser->currentText(), type = cmbType->currentText();
    int last = -1;
    for (QTreeWidgetItem* o : objects)
        for (QTreeWidgetItem* p : privileges)
            last = m_model->Add(p->text(0), schema, o->text(0), type, chkAdmin->isChecked());
    if (last >= 0)
        vbGrid->scrollTo(m_model->index(last, 0));
}

void ucUserObjects::RemoveSelectedGrants()
{
    QList<int> rows;
    for (const QModelIndex& i : vbGrid->selectionModel()->selectedRows())
        rows << i.row();
    m_model->Remove(rows);
}

void ucUserObjects::SetGrantOption(bool checked)
{
    QList<int> rows;
    for (const QModelIndex& i : vbGrid->selectionModel()->selectedRows())
        rows << i.row();
    if (rows.isEmpty()) {
        Say(QStringLiteral("Please select at least one granted privilege."));
        vbGrid->setFocus();
        return;
    }
    m_model->SetOption(rows, checked);
}

void ucUserObjects::SortBy(int column)
{
    // each column turns its own order
    const Qt::SortOrder order = m_sortOrders.value(column, Qt::DescendingOrder) == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    m_sortOrders.insert(column, order);
    m_model->sort(column, order);
    vbGrid->horizontalHeader()->setSortIndicatorShown(true);
    vbGrid->horizontalHeader()->setSortIndicator(column, order);
}

void ucUserObjects::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (bShown)
        return;
    bShown = true;
    const int w = picV->width();
    picV->setSizes({w / 3, w - w / 3});
}
