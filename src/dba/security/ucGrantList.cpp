#include "dba/security/ucGrantList.h"

#include "dba/security/GrantListTable.h"
#include "objects/FetchChain.h"
#include "objects/PanelFetch.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "platform/WorkerThread.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace {
QTableView* MakeList(QWidget* parent, const QString& name)
{
    auto* v = new QTableView(parent);
    v->setObjectName(name);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setShowGrid(false);
    v->setWordWrap(false);
    v->setTextElideMode(Qt::ElideRight);
    v->verticalHeader()->hide();
    v->verticalHeader()->setDefaultSectionSize(20);
    v->horizontalHeader()->setHighlightSections(false);
    v->horizontalHeader()->setSectionsClickable(true);
    v->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    v->setIconSize(QSize(16, 16));
    return v;
}
} // namespace

ucGrantList::ucGrantList(GrantMember member, QWidget* parent)
    : QWidget(parent), m_family(GrantFamily::Of(member)), m_model(std::make_unique<GrantListModel>(member, false))
{
    setObjectName(m_family.objectName);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);
    lblNotice = new QLabel(this);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    lblNotice->setWordWrap(true);
    lblNotice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblNotice->setFrameShape(QFrame::StyledPanel);
    lblNotice->setMargin(6);
    lblNotice->setStyleSheet(QStringLiteral("QLabel { background: #fff4e5; color: #8a3b00; }"));
    lblNotice->hide();
    outer->addWidget(lblNotice);

    picV = new QSplitter(Qt::Horizontal, this);
    picV->setObjectName(QStringLiteral("picV"));
    picV->setChildrenCollapsible(false);
    picV->setHandleWidth(Twips::ToPixelsX(130));
    outer->addWidget(picV, 1);

    ucFmAvailable = new QGroupBox(m_family.availableCaption, picV);
    ucFmAvailable->setObjectName(QStringLiteral("ucFmAvailable"));
    auto* al = new QVBoxLayout(ucFmAvailable);
    lvPrivileges = MakeList(ucFmAvailable, QStringLiteral("lvPrivileges"));
    al->addWidget(lvPrivileges);
    ucFmAvailable->setMinimumWidth(Twips::ToPixelsX(1000) - 4);

    auto* right = new QWidget(picV);
    auto* rl = new QHBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QVBoxLayout;
    cmdAdd = new QPushButton(QStringLiteral(">>"), right);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdRemove = new QPushButton(QStringLiteral("<<"), right);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    for (QPushButton* b : {cmdAdd, cmdRemove})
        b->setFixedSize(Twips::ToPixelsX(420) + 8, Twips::ToPixelsY(420));
    buttons->addStretch(1);
    buttons->addWidget(cmdAdd);
    buttons->addSpacing(Twips::ToPixelsY(700));
    buttons->addWidget(cmdRemove);
    buttons->addStretch(1);
    rl->addLayout(buttons);

    ucFmGranted = new QGroupBox(m_family.grantedCaption, right);
    ucFmGranted->setObjectName(QStringLiteral("ucFmGranted"));
    auto* gl = new QVBoxLayout(ucFmGranted);
    vbGrid = MakeList(ucFmGranted, QStringLiteral("vbGrid"));
    gl->addWidget(vbGrid, 1);
    chkAdmin = new QCheckBox(QStringLiteral("Admin Option"), ucFmGranted);
    chkAdmin->setObjectName(QStringLiteral("chkAdmin"));
    chkAdmin->setChecked(true);
    gl->addWidget(chkAdmin);
    chkDefaultRole = new QCheckBox(QStringLiteral("Default Role"), ucFmGranted);
    chkDefaultRole->setObjectName(QStringLiteral("chkDefaultRole"));
    chkDefaultRole->setChecked(true);
    chkDefaultRole->setVisible(false);
    gl->addWidget(chkDefaultRole);
    rl->addWidget(ucFmGranted, 1);

    picV->setStretchFactor(0, 1);
    picV->setStretchFactor(1, 2);
    // the handle stays between 1000 twips and 80 % of the width
    connect(picV, &QSplitter::splitterMoved, this, [this](int pos, int) {
        const int most = int(picV->width() * 0.8);
        if (pos > most)
            picV->setSizes({most, picV->width() - most});
    });

    connect(cmdAdd, &QPushButton::clicked, this, &ucGrantList::AddSelected);
    connect(cmdRemove, &QPushButton::clicked, this, &ucGrantList::RemoveSelected);
    connect(chkAdmin, &QCheckBox::clicked, this, &ucGrantList::SetAdminOfSelected);
    connect(chkDefaultRole, &QCheckBox::clicked, this, &ucGrantList::SetDefaultOfSelected);
    connect(lvPrivileges, &QTableView::doubleClicked, this, [this](const QModelIndex&) { AddSelected(); });
    // a check cell turns at each press, the second one of a double click included
    connect(vbGrid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (m_granted && m_granted->KeyOf(i.column()).isEmpty())
            RemoveSelected();
        else
            CheckClicked(i);
    });
    connect(vbGrid, &QTableView::pressed, this, [this](const QModelIndex& i) {
        if (QApplication::mouseButtons() & Qt::LeftButton)
            CheckClicked(i);
    });
    connect(lvPrivileges->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int) {
        m_model->SortAvailable();
        m_available->Reload();
    });
    connect(vbGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        m_model->SortGranted(c);
        m_granted->Reload();
    });
    for (QTableView* v : {lvPrivileges, vbGrid}) {
        v->viewport()->installEventFilter(this);
        v->installEventFilter(this);
    }
    SetUpColumns();
}

ucGrantList::~ucGrantList()
{
    // a host's worker has ended its work before the host lets its panels go; the views go with the base class, after the model: they let go of it first
    lvPrivileges->setModel(nullptr);
    vbGrid->setModel(nullptr);
    delete m_available;
    delete m_granted;
}

void ucGrantList::InitObjects(const TabPanelContext& context)
{
    m_context = context;
    if (!m_context.worker) {
        m_ownWorker = std::make_unique<WorkerThread>();
        m_context.worker = m_ownWorker.get();
    }
    const bool user = context.kind == QLatin1String("USER");
    // the old model goes once no view shows it
    const std::unique_ptr<GrantListModel> old = std::exchange(m_model, std::make_unique<GrantListModel>(m_family.member, user));
    chkDefaultRole->setVisible(m_family.member == GrantMember::Role && user);
    SetUpColumns();
}

void ucGrantList::SetUpColumns()
{
    GrantListTable* oldAvailable = m_available;
    GrantListTable* oldGranted = m_granted;
    const QIcon icon = IconRegistry::Instance().Icon(QStringLiteral("ilucObjToolbar"), m_family.imageKey);
    m_available = new GrantListTable(*m_model, GrantListTable::Available, m_family.nameHeader, icon, this);
    m_granted = new GrantListTable(*m_model, GrantListTable::Granted, m_family.nameHeader, QIcon(), this);
    lvPrivileges->setModel(m_available);
    vbGrid->setModel(m_granted);
    delete oldAvailable;
    delete oldGranted;
    lvPrivileges->horizontalHeader()->setStretchLastSection(true);
    lvPrivileges->horizontalHeader()->resizeSection(0, 100);
    vbGrid->horizontalHeader()->setStretchLastSection(true);
    vbGrid->horizontalHeader()->resizeSection(0, m_family.grantedNameWidth);
    for (int c = 1; c < m_granted->columnCount(); ++c)
        vbGrid->horizontalHeader()->resizeSection(c, 100);
}

QList<QWidget*> ucGrantList::GetControls() { return findChildren<QWidget*>(); }

void ucGrantList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        // the first show puts the handle at a third of the width
        m_shown = true;
        const int w = picV->width();
        picV->setSizes({w / 3, w - w / 3});
    }
}

void ucGrantList::SetLoading(bool on)
{
    m_loading = on;
    setEnabled(!on);
    if (on)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void ucGrantList::Failed(const QString& text)
{
    if (m_family.failureInPlace) {
        // said once over the empty lists, not in a box at every visit
        lblNotice->setText(text);
        lblNotice->show();
        return;
    }
    Dialogs::Get().MsgBox(text, Mb::OKOnly, QString(), this);
}

QString ucGrantList::Notice() const { return lblNotice->isHidden() ? QString() : lblNotice->text(); }

void ucGrantList::Reloaded()
{
    m_available->Reload();
    m_granted->Reload();
}

PanelQuery ucGrantList::AvailableQuery(bool all) const
{
    PanelQuery q{all ? m_family.allQuery : m_family.notGrantedQuery, {}};
    if (!all)
        q.binds = {{QStringLiteral("username"), m_grantedTo}};
    return q;
}

bool ucGrantList::ShowAvailable(const PanelFetch& f)
{
    if (!f.ok) {
        // the list keeps what it holds
        Failed(TabPanels::Failure(f));
        return false;
    }
    QStringList names;
    for (const QStringList& r : f.rows)
        names << r.value(0);
    m_model->SetAvailable(names);
    m_available->Reload();
    return true;
}

void ucGrantList::LoadGrantedList(bool asNew)
{
    lblNotice->hide();
    lblNotice->clear();
    if (!m_context.database)
        return;
    // both lists in one request: a newer grantee or Refresh takes its place while it waits
    FetchChain chain(m_context.database);
    chain.KeepGoing();
    chain.Add(AvailableQuery(false));
    chain.Add(PanelQuery{m_family.grantedQuery, {{QStringLiteral("username"), m_grantedTo}}});
    SetLoading(true);
    chain.Post(*m_context.worker, this, TabPanels::kLoadKind, [this, asNew](const QVector<PanelFetch>& f) {
        SetLoading(false);
        ShowGranted(f.value(1), ShowAvailable(f.value(0)), asNew);
        if (m_context.loadEnded)
            m_context.loadEnded();
    });
}

void ucGrantList::ShowGranted(const PanelFetch& f, bool availableLoaded, bool asNew)
{
    if (!f.ok) {
        m_model->SetAvailable({});
        m_model->Clear();
        Reloaded();
        // one text for the two queries of a view the server lacks
        if (availableLoaded || !m_family.failureInPlace)
            Failed(TabPanels::Failure(f));
        return;
    }
    m_model->SetGranted(f.rows, asNew);
    m_granted->Reload();
}

void ucGrantList::Refresh(const QString& grantee, bool asNew)
{
    m_grantedTo = grantee;
    LoadGrantedList(asNew);
}

void ucGrantList::Reset()
{
    lblNotice->hide();
    lblNotice->clear();
    m_model->Clear();
    m_granted->Reload();
    if (!m_context.database)
        return;
    SetLoading(true);
    PanelFetch::Post(*m_context.worker, this, m_context.database, AvailableQuery(true), [this](const PanelFetch& f) {
        SetLoading(false);
        ShowAvailable(f);
        if (m_context.loadEnded)
            m_context.loadEnded();
    }, TabPanels::kLoadKind);
}

ScriptSection ucGrantList::GetSQL(const QString& grantee)
{
    if (!grantee.isEmpty())
        m_grantedTo = grantee;
    return m_model->GetSQL(m_grantedTo);
}

QVector<int> ucGrantList::SelectedRows(QTableView* view, GrantListTable* table) const
{
    QVector<int> out;
    if (!view->selectionModel())
        return out;
    QModelIndexList sel = view->selectionModel()->selectedRows();
    std::sort(sel.begin(), sel.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& i : sel) {
        const int r = table->ModelRow(i.row());
        if (r >= 0)
            out << r;
    }
    return out;
}

void ucGrantList::AddSelected()
{
    QStringList names;
    for (int r : SelectedRows(lvPrivileges, m_available))
        names << m_model->Available()[r];
    if (names.isEmpty())
        return;
    m_model->Add(names, chkAdmin->isChecked(), chkDefaultRole->isChecked());
    Reloaded();
}

void ucGrantList::RemoveSelected()
{
    const QVector<int> rows = SelectedRows(vbGrid, m_granted);
    if (rows.isEmpty())
        return;
    m_model->Remove(rows);
    Reloaded();
}

void ucGrantList::SetChecksOfSelected(const QString& key, bool checked)
{
    const QVector<int> rows = SelectedRows(vbGrid, m_granted);
    if (rows.isEmpty()) {
        Dialogs::Get().MsgBox(m_family.nothingSelected, Mb::OKOnly, QString(), this);
        vbGrid->setFocus();
        return;
    }
    m_model->SetChecks(rows, key, checked);
    m_granted->CellsChanged();
}

void ucGrantList::SetAdminOfSelected(bool checked) { SetChecksOfSelected(QStringLiteral("Admin"), checked); }

void ucGrantList::SetDefaultOfSelected(bool checked) { SetChecksOfSelected(QStringLiteral("Default"), checked); }

void ucGrantList::CheckClicked(const QModelIndex& index)
{
    const QString key = m_granted->KeyOf(index.column());
    if (key.isEmpty())
        return;
    m_model->Toggle(m_granted->ModelRow(index.row()), key);
    m_granted->CellsChanged();
}

bool ucGrantList::eventFilter(QObject* watched, QEvent* event)
{
    // a list of one row: a press anywhere in it selects that row
    if (event->type() == QEvent::MouseButtonPress)
        for (QTableView* v : {lvPrivileges, vbGrid})
            if (watched == v->viewport() && v->model() && v->model()->rowCount() == 1 && !v->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid())
                v->selectRow(0);
    // typing into a check cell turns it, as a click does
    if (event->type() == QEvent::KeyPress && watched == vbGrid && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        const QModelIndex i = vbGrid->currentIndex();
        if (i.isValid() && !m_granted->KeyOf(i.column()).isEmpty()) {
            CheckClicked(i);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
