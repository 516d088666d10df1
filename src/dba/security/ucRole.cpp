#include "dba/security/ucRole.h"

#include "common/ColorThemes.h"
#include "common/DialogOpeners.h"
#include "common/DisplayRoutines.h"
#include "common/HelpPages.h"
#include "common/ObjectDialog.h"
#include "common/PasswordMask.h"
#include "controls/editor/rtCM.h"
#include "controls/flexgrid/FlexGrid.h"
#include "controls/flexgrid/FlexGridRoutines.h"
#include "controls/shared/KeyedToolbar.h"
#include "dba/security/ObjectPrivilegeTable.h"
#include "dba/security/RoleGrantGrid.h"
#include "dba/security/RoleObjectTree.h"
#include "dba/security/SecurityNames.h"
#include "dba/security/TabbedScriptArea.h"
#include "dba/security/SecurityButtonRow.h"
#include "dba/security/SortedGridItems.h"
#include "dba/security/ToolbarTips.h"
#include "dba/security/UserList.h"
#include "dba/security/ucRoleDetails.h"
#include "objects/BrowserSplitter.h"
#include "objects/FetchChain.h"
#include "objects/PanelFetch.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/Twips.h"
#include "platform/VirtualKeys.h"
#include "platform/WaitCursor.h"
#include "platform/SessionQueue.h"
#include "platform/WorkerThread.h"
#include "schema/AlterScriptRunner.h"
#include "schema/ModalWindow.h"
#include "schema/ScriptPane.h"
#include "schema/frmCreateUser.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kRoleToolbarImages = QStringLiteral("ilucObjToolbar");
const QString kRoleGridsQuery = QStringLiteral("select granted_role, admin_option from dba_role_privs where grantee=:username");
const QString kSystemGridQuery = QStringLiteral("select privilege,admin_option from dba_sys_privs where grantee=:username");
// the type tells a directory, whose grants name it without a schema; a server before 12.1 has
// no TYPE there, and its rows come without one
const QString kObjectGridQuery =
    QStringLiteral("select PRIVILEGE,owner, table_name, grantable, type from dba_tab_privs where grantee=:username order by 3");
const QString kObjectGridQueryUntyped =
    QStringLiteral("select PRIVILEGE,owner, table_name, grantable from dba_tab_privs where grantee=:username order by 3");
// Loads where only the latest asked for matters.
enum LoadKind { kRoleLoad = 1, kGranteesLoad };
const QString kGranteesQuery =
    QStringLiteral("select username,admin_option,default_role, ACCOUNT_STATUS , DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE, LOCK_DATE ,"
                   " EXPIRY_DATE , CREATED   from dba_role_privs, dba_users where grantee = username and granted_role =:role order by 1");
const QStringList kUserFields = {QStringLiteral("USERNAME"),           QStringLiteral("ADMIN_OPTION"),         QStringLiteral("DEFAULT_ROLE"),
                                 QStringLiteral("ACCOUNT_STATUS"),     QStringLiteral("DEFAULT_TABLESPACE"),   QStringLiteral("TEMPORARY_TABLESPACE"),
                                 QStringLiteral("LOCK_DATE"),          QStringLiteral("EXPIRY_DATE"),          QStringLiteral("CREATED")};
constexpr int kObjectTypeCol = 4;

QString YesOrEmpty(const QString& v) { return v == QLatin1String("YES") ? QStringLiteral("Yes") : QString(); }

// A grant tab's page: two columns of equal width under their labels.
QGridLayout* PageGrid(QWidget* page)
{
    auto* g = new QGridLayout(page);
    g->setContentsMargins(8, 8, 8, 8);
    g->setHorizontalSpacing(10);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    return g;
}

// The small button laid over the current row's fixed cell, hidden until a row is chosen.
QToolButton* RowButton(QWidget* page, const QString& name)
{
    auto* b = new QToolButton(page);
    b->setObjectName(name);
    b->setIcon(IconRegistry::Instance().Icon(QStringLiteral("ilucEditGrid"), QStringLiteral("DEL")));
    b->setToolTip(QStringLiteral("Remove this row"));
    b->setAutoRaise(true);
    b->hide();
    return b;
}
// A flat list of many selectable rows whose header sorts.
QTreeWidget* SortableList(const QString& name, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->header()->setSectionsClickable(true);
    return list;
}
} // namespace

ucRole::ucRole(QWidget* parent)
    : QWidget(parent),
      m_run({this, [this](bool busy) { SetEnabledAll(!busy); }, [this] { emit Idle(); },
             [this](const QString& caption, const QString& text) { return ShowPane(caption, text); }, QStringLiteral("role editor")})
{
    setObjectName(QStringLiteral("ucRole1"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    m_split = new BrowserSplitter(Qt::Horizontal, this);
    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(6);
    outer->addWidget(m_split);

    m_listBox = new QWidget(m_split);
    auto* lb = new QVBoxLayout(m_listBox);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->setSpacing(2);
    tbRoles = new KeyedToolbar(m_listBox);
    tbRoles->setObjectName(QStringLiteral("tbRoles"));
    tbRoles->setIconSize(QSize(16, 16));
    const struct {
        const char *key, *image, *tip;
    } buttons[] = {{"refresh", "REFRESH", "Refresh"},
                   {"search", "FILTER", "Search"},
                   {"new", "NEW", "Create new role"},
                   {"delete", "DROP", "Delete the selected roles"},
                   {"switch", "SWITCH", "Switch the listview"}};
    for (const auto& b : buttons)
        tbRoles->AddButton(QString::fromLatin1(b.key), IconRegistry::Instance().Icon(kRoleToolbarImages, QString::fromLatin1(b.image)),
                           QString::fromLatin1(b.tip));
    connect(tbRoles, &KeyedToolbar::ButtonClick, this, &ucRole::ToolbarClick);
    ToolbarTips::Watch(tbRoles);
    lb->addWidget(tbRoles);
    lvRoles = SortableList(QStringLiteral("lvRoles"), m_listBox);
    lb->addWidget(lvRoles, 1);
    connect(lvRoles->header(), &QHeaderView::sectionClicked, this, &ucRole::SortRoles);
    // A mouse press makes the item current before it selects it: the load waits for the
    // selection, and a click on the role already current but not loaded loads it too.
    connect(lvRoles, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (QTreeWidgetItem* now = lvRoles->currentItem(); now && now->isSelected()
            && now->data(0, Qt::UserRole).toString() != m_loaded)
            RoleClick();
    });
    connect(lvRoles, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        if (item && item->data(0, Qt::UserRole).toString() != m_loaded)
            RoleClick();
    });

    auto* detail = new QWidget(m_split);
    auto* dl = new QVBoxLayout(detail);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->setSpacing(6);
    m_top = new TabbedScriptArea(detail);
    m_tabArea = m_top->TabArea();
    TabStrip1 = m_top->Tabs();
    m_pages = m_top->Pages();
    frmScript = m_top->Script();
    General = new ucRoleDetails(m_pages);
    General->InitObjects(QStringLiteral("EDIT"));
    m_pages->addWidget(General);
    m_pages->addWidget(BuildRolePage(0, QStringLiteral("ROLE"), QStringLiteral("Role")));
    m_pages->addWidget(BuildRolePage(1, QStringLiteral("SYSTEM PRIVILEGE"), QStringLiteral("System")));
    m_pages->addWidget(BuildObjectPage());
    m_pages->addWidget(BuildUsersPage());
    const struct {
        const char *caption, *key;
    } tabs[] = {{"General", "General"}, {"Role", "Role"}, {"System", "System"}, {"Object", "Object"}, {"Assigned To Users", "assign"}};
    for (const auto& t : tabs) {
        const int i = TabStrip1->addTab(QString::fromLatin1(t.caption));
        TabStrip1->setTabData(i, QString::fromLatin1(t.key));
    }
    // a click, the wheel or the arrow keys: the page follows the tab
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0)
            SelectTab(TabStrip1->tabData(i).toString());
    });
    dl->addWidget(m_top, 1);

    auto* row = new SecurityButtonRow(detail);
    m_buttons = row;
    cmdShowSQL = row->Left(QStringLiteral("Show SQL"), QStringLiteral("cmdShowSQL"));
    cmdRefresh = row->Left(QStringLiteral("Refresh"), QStringLiteral("cmdRefresh"));
    cmdHelp = row->Right(QStringLiteral("Help"), QStringLiteral("cmdHelp"));
    cmdCancel = row->Right(QStringLiteral("Close"), QStringLiteral("cmdCancel"));
    cmdCreate = row->Right(QStringLiteral("Apply"), QStringLiteral("cmdCreate"));
    // the host window has its own help and close
    cmdHelp->hide();
    cmdCancel->hide();
    dl->addWidget(m_buttons);
    connect(cmdShowSQL, &QPushButton::clicked, this, &ucRole::ShowSQL);
    connect(cmdRefresh, &QPushButton::clicked, this, &ucRole::RoleClick);
    connect(cmdCreate, &QPushButton::clicked, this, &ucRole::Apply);
    connect(cmdHelp, &QPushButton::clicked, this, [] { HelpPages::ShowHelpPage(QStringLiteral("crRole.html")); });

    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_listBox->setMinimumWidth(Twips::ToPixelsX(2000));
    connect(m_split, &QSplitter::splitterMoved, this, [this](int, int) { HideRowDeleteButtons(); });
    connect(m_split, &BrowserSplitter::DoubleClicked, this, [this] {
        if (!bDetailedList)
            m_split->MoveBar(Twips::ToPixelsX(2500) - m_split->x());
    });
    SelectTab(QStringLiteral("General"));
    Layout();
}

ucRole::~ucRole()
{
    // no event loop runs in a destructor
    if (m_worker)
        m_worker->Queue().Drain();
}

WorkerThread& ucRole::Worker()
{
    if (m_worker)
        return *m_worker;
    m_ownWorker = std::make_unique<WorkerThread>();
    m_worker = m_ownWorker.get();
    return *m_worker;
}

QWidget* ucRole::BuildRolePage(int grid, const QString& header, const QString& granted)
{
    const bool roles = grid == 0;
    auto* page = new QWidget(m_pages);
    page->setObjectName(roles ? QStringLiteral("frmDetails1") : QStringLiteral("frmDetails2"));
    QGridLayout* g = PageGrid(page);
    auto* available = new QTreeWidget(page);
    available->setObjectName(roles ? QStringLiteral("lvRole") : QStringLiteral("lvSystem"));
    available->setRootIsDecorated(false);
    available->setUniformRowHeights(true);
    available->setHeaderLabels({header});
    auto* flex = new FlexGrid(page);
    flex->setObjectName(roles ? QStringLiteral("flexRole") : QStringLiteral("flexSystem"));
    QToolButton* del = RowButton(page, roles ? QStringLiteral("cmdDelRole") : QStringLiteral("cmdDelSystem"));
    g->addWidget(new QLabel(QStringLiteral("Available:"), page), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Granted:"), page), 0, 1);
    g->addWidget(available, 1, 0);
    g->addWidget(flex, 1, 1);
    (roles ? lvRole : lvSystem) = available;
    (roles ? flexRole : flexSystem) = flex;
    (roles ? cmdDelRole : cmdDelSystem) = del;
    m_grids[grid] = std::make_unique<RoleGrantGrid>(flex, 1, 2);
    PrepareGrid(grid, {granted, QStringLiteral("Admin Option")});
    connect(available, &QTreeWidget::itemDoubleClicked, this, [this, grid](QTreeWidgetItem*, int) { AddAvailable(grid); });
    return page;
}

QWidget* ucRole::BuildObjectPage()
{
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("frmDetails3"));
    QGridLayout* g = PageGrid(page);
    lbObject = new QLabel(QStringLiteral("Object:"), page);
    lbObject->setObjectName(QStringLiteral("lbObject"));
    TreeObject = new QTreeWidget(page);
    TreeObject->setObjectName(QStringLiteral("TreeObject"));
    TreeObject->setHeaderHidden(true);
    TreeObject->setUniformRowHeights(true);
    listPriv = new QListWidget(page);
    listPriv->setObjectName(QStringLiteral("listPriv"));
    flexObject = new FlexGrid(page);
    flexObject->setObjectName(QStringLiteral("flexObject"));
    cmdDelObject = RowButton(page, QStringLiteral("cmdDelObject"));
    g->addWidget(lbObject, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Granted:"), page), 0, 1);
    g->addWidget(TreeObject, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Available Privileges:"), page), 2, 0);
    g->addWidget(listPriv, 3, 0);
    g->addWidget(flexObject, 1, 1, 3, 1);
    g->setRowStretch(1, 1);
    g->setRowStretch(3, 1);
    m_grids[2] = std::make_unique<RoleGrantGrid>(flexObject, 3, -1, kObjectTypeCol);
    PrepareGrid(2, {QStringLiteral("Privilege"), QStringLiteral("Schema"), QStringLiteral("Object"), QStringLiteral("Type")});
    flexObject->setColumnHidden(kObjectTypeCol - 1, true);
    m_tree = std::make_unique<RoleObjectTree>(TreeObject);
    connect(TreeObject, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
        if (RoleObjectTree::Image(node) != RoleObjectTree::kTypeImage)
            return;
        // comes back by itself; the node says it is loading meanwhile
        m_tree->Expand(node);
    });
    connect(TreeObject, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem*, int) { HideRowDeleteButtons(); });
    connect(TreeObject, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem*) { NodeClick(now); });
    connect(listPriv, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item)
            AddObjectPrivilege(item->text());
    });
    return page;
}

QWidget* ucRole::BuildUsersPage()
{
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("fmUsers"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(2);
    Toolbar2 = new KeyedToolbar(page);
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    Toolbar2->setIconSize(QSize(16, 16));
    Toolbar2->AddButton(QStringLiteral("assign"), IconRegistry::Instance().Icon(kRoleToolbarImages, QStringLiteral("USER")),
                        QStringLiteral("Assign the selected users to the role"));
    Toolbar2->AddButton(QStringLiteral("remove"), IconRegistry::Instance().Icon(kRoleToolbarImages, QStringLiteral("DROP")),
                        QStringLiteral("Remove the selected users from the role"));
    connect(Toolbar2, &KeyedToolbar::ButtonClick, this, &ucRole::UsersToolbarClick);
    ToolbarTips::Watch(Toolbar2);
    v->addWidget(Toolbar2);
    lvUsers = SortableList(QStringLiteral("lvUsers"), page);
    lvUsers->setHeaderLabels({QStringLiteral("Username"), QStringLiteral("Admin Option"), QStringLiteral("Default Role"),
                              QStringLiteral("Status"), QStringLiteral("Default Tablespace"), QStringLiteral("Temp Tablespace"),
                              QStringLiteral("Lock Date"), QStringLiteral("Expiry Date"), QStringLiteral("Create Date")});
    connect(lvUsers->header(), &QHeaderView::sectionClicked, this, &ucRole::SortUsers);
    v->addWidget(lvUsers, 1);
    return page;
}

void ucRole::PrepareGrid(int grid, const QStringList& headers)
{
    FlexGrid* g = m_grids[grid]->Grid();
    QToolButton* del = RowButtonOf(grid);
    g->setCols(int(headers.size()) + 1);
    g->setRows(1);
    g->setFixedRows(1);
    g->setFixedCols(1);
    for (int c = 0; c < headers.size(); ++c)
        g->setTextMatrix(0, c + 1, headers[c]);
    g->setColWidth(0, Twips::FromPixelsX(22));
    FitColumns(grid);
    connect(g, &FlexGrid::Click, this, [this, grid] { GridClick(grid); });
    connect(g, &FlexGrid::EnterCell, this, [this, grid] {
        FlexGrid* f = m_grids[grid]->Grid();
        if (f->Redraw() && f->Row() > 0)
            PlaceButton(grid);
    });
    connect(g, &FlexGrid::Scroll, del, &QWidget::hide);
    connect(g, &FlexGrid::KeyDown, this, [this, grid](int& key, int&) {
        if (key == VirtualKeys::Delete) {
            key = 0;
            RemoveRow(grid);
        }
    });
    connect(del, &QToolButton::clicked, this, [this, grid] { RemoveRow(grid); });
}

void ucRole::FitColumns(int grid)
{
    FlexGrid* g = m_grids[grid]->Grid();
    QFont measure = font();
    const int last = grid == 2 ? kObjectTypeCol - 1 : g->Cols() - 1;
    FlexGridRoutines::AutoSizeGridColumns(g, measure, 0, last, false);
    if (g->ColWidth(0) < 300)
        g->setColWidth(0, 300);
}

void ucRole::PlaceButton(int grid)
{
    FlexGrid* g = m_grids[grid]->Grid();
    SortedGridItems::PlaceRowButton(*RowButtonOf(grid), *g);
    FlexGridRoutines::HighlightCurrentGridRow(g, g->BackColor(), g->ForeColor());
}

void ucRole::HideRowDeleteButtons()
{
    for (QToolButton* b : {cmdDelObject, cmdDelSystem, cmdDelRole})
        b->hide();
}

QToolButton* ucRole::RowButtonOf(int grid) const { return grid == 0 ? cmdDelRole : grid == 1 ? cmdDelSystem : cmdDelObject; }

RoleGrantGrid& ucRole::GrantGrid(int grid) const { return *m_grids[qBound(0, grid, 2)]; }

void ucRole::SetEnabledAll(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(tbRoles), static_cast<QWidget*>(lvRoles), static_cast<QWidget*>(TabStrip1)})
        w->setEnabled(on);
    // the role's pages wait for its load; the list stays live, so another pick may replace it
    const bool loading = m_roleLoading || m_granteesLoading;
    m_pages->setEnabled(on && !loading);
    // Refresh may replace the load; what writes or shows the script waits for it
    m_buttons->setEnabled(on);
    for (QWidget* b : {static_cast<QWidget*>(cmdShowSQL), static_cast<QWidget*>(cmdCreate)})
        b->setEnabled(!loading);
    if (loading)
        m_pages->setCursor(Qt::WaitCursor);
    else
        m_pages->unsetCursor();
}

bool ucRole::Busy() const { return m_run.Busy() || m_roleLoading || m_granteesLoading || m_tree->Busy(); }

void ucRole::SetLoading(bool& flag, bool on)
{
    flag = on;
    SetEnabledAll(!m_run.Busy());
    if (!Busy())
        emit Idle();
}

void ucRole::Say(const QString& text) { Dialogs::Get().MsgBox(PasswordMask::Mask(text), Mb::OKOnly, QString(), this); }

void ucRole::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // the row buttons would stay where their rows were
    HideRowDeleteButtons();
}

QList<QWidget*> ucRole::GetControls() { return ColorThemes::GetControls(this); }

void ucRole::InitObject()
{
    if (bInitialized)
        return;
    bInitialized = true;
    BusyScope busy(m_run);
    m_tree->SetSource(m_db, &Worker(), this);
    LoadRoleList(QString());
    m_run.Begin();
    m_tree->Load([this](bool) { m_run.End(); });
    General->optNone->setChecked(true);
    FillAvailable(lvSystem, QStringLiteral("select  name from SYSTEM_PRIVILEGE_MAP order by 1"));
    FillAvailable(lvRole, QStringLiteral("select  role  from DBA_ROLES order by 1"));
    for (int grid = 0; grid < 3; ++grid)
        FitColumns(grid);
}

void ucRole::FillAvailable(QTreeWidget* list, const QString& sql)
{
    if (!m_db)
        return;
    m_run.Begin();
    PanelFetch::Post(Worker(), this, m_db, PanelQuery{sql, {}}, [this, list](const PanelFetch& f) {
        // a dictionary view the user may not read leaves its list empty
        list->clear();
        if (f.ok) {
            QList<QTreeWidgetItem*> items;
            for (const QStringList& r : f.rows)
                items << new QTreeWidgetItem(QStringList{r.value(0)});
            list->addTopLevelItems(items);
        }
        m_run.End();
    });
}

void ucRole::Layout()
{
    // the detailed list stands above the tabs, the names alone beside them
    m_split->setOrientation(bDetailedList ? Qt::Vertical : Qt::Horizontal);
}

void ucRole::LoadRoleList(const QString& filter)
{
    if (!m_db)
        return;
    m_run.Begin();
    PanelFetch::Post(Worker(), this, m_db,
                     PanelQuery{QStringLiteral("select * from dba_roles where role like :object order by 1 "),
                                {{QStringLiteral("object"), UserList::Pattern(filter)}}},
                     [this](const PanelFetch& f) {
                         m_run.End();
                         FillRoleList(f);
                     });
}

void ucRole::FillRoleList(const PanelFetch& f)
{
    // a failed read leaves the list as it was
    if (!f.ok) {
        Say(f.ran ? f.error : WorkerThread::BusyText());
        return;
    }
    const QSignalBlocker block(lvRoles);
    lvRoles->clear();
    lvRoles->setColumnCount(bDetailedList ? 2 : 1);
    if (bDetailedList) {
        lvRoles->setHeaderLabels({QStringLiteral("Role"), QStringLiteral("Authentication")});
        lvRoles->setHeaderHidden(false);
        lvRoles->header()->setSectionResizeMode(0, QHeaderView::Interactive);
        lvRoles->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        lvRoles->header()->resizeSection(0, Twips::ToPixelsX(4000));
        lvRoles->header()->resizeSection(1, Twips::ToPixelsX(2000));
    } else {
        // the names alone: as wide as the list, never a bar to scroll them sideways
        lvRoles->setHeaderLabels({QStringLiteral("Role")});
        lvRoles->setHeaderHidden(true);
        lvRoles->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        lvRoles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // the new items are not sorted: the arrow goes, the order to flip stays
    m_roleSort.sorted = false;
    ShowListViewSortIcon(lvRoles, m_roleSort);
    const IconRegistry& icons = IconRegistry::Instance();
    QList<QTreeWidgetItem*> items;
    // the role and whether it needs a password (read by name: later releases put ROLE_ID second)
    for (const UserList::Row& r : UserList::Rows(true, true, f.fields, f.rows)) {
        const QString role = r.cells.value(0), required = r.cells.value(1);
        auto* item = new QTreeWidgetItem(QStringList{role});
        item->setIcon(0, icons.Icon(kRoleToolbarImages, required.toUpper() == QLatin1String("NO") ? QStringLiteral("ROLE") : QStringLiteral("ROLEP")));
        item->setData(0, Qt::UserRole, role);
        item->setToolTip(0, role);
        if (bDetailedList)
            item->setText(1, required);
        items << item;
    }
    lvRoles->addTopLevelItems(items);
    // the loaded role stays marked in the new list
    for (QTreeWidgetItem* item : items)
        if (item->data(0, Qt::UserRole).toString() == m_loaded) {
            lvRoles->setCurrentItem(item);
            break;
        }
}

QStringList ucRole::RoleNames() const
{
    QStringList out;
    for (int i = 0; i < lvRoles->topLevelItemCount(); ++i)
        out << lvRoles->topLevelItem(i)->data(0, Qt::UserRole).toString();
    return out;
}

QStringList ucRole::SelectedRoles() const
{
    QStringList out;
    for (int i = 0; i < lvRoles->topLevelItemCount(); ++i)
        if (lvRoles->topLevelItem(i)->isSelected())
            out << lvRoles->topLevelItem(i)->data(0, Qt::UserRole).toString();
    return out;
}

bool ucRole::SelectRole(const QString& name)
{
    for (int i = 0; i < lvRoles->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvRoles->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toString() != name)
            continue;
        {
            const QSignalBlocker block(lvRoles);
            lvRoles->setCurrentItem(item);
        }
        RoleClick();
        return true;
    }
    return false;
}

void ucRole::RoleClick()
{
    if (m_run.Busy())
        return;
    HideRowDeleteButtons();
    QTreeWidgetItem* item = lvRoles->currentItem();
    if (lvRoles->topLevelItemCount() == 0 || !item || !item->isSelected())
        return;
    if (rtCM* e = frmScript->ExistingEditor())
        e->SetText(QString());
    m_top->setCurrentWidget(m_tabArea);
    LoadRoleDetails(item->data(0, Qt::UserRole).toString());
}

void ucRole::ClearRole()
{
    m_loaded.clear();
    for (auto& g : m_grids)
        g->Load({});
    lvUsers->clear();
}

void ucRole::LoadRoleDetails(const QString& name)
{
    if (!m_db || name.isEmpty())
        return;
    // one request: nothing asked meanwhile runs between the role's queries, and a newer pick
    // takes its place while it waits
    FetchChain chain(m_db);
    chain.Add(ucRoleDetails::DetailQuery(name));
    const QString* queries[] = {&kRoleGridsQuery, &kSystemGridQuery, &kObjectGridQuery};
    for (int grid = 0; grid < 3; ++grid)
        chain.Add(PanelQuery{*queries[grid], {{QStringLiteral("username"), name}}},
                  grid == 2 ? PanelQuery{kObjectGridQueryUntyped, {{QStringLiteral("username"), name}}} : PanelQuery{},
                  QStringLiteral("ORA-00904"));
    chain.Add(PanelQuery{kGranteesQuery, {{QStringLiteral("role"), name}}});
    SetLoading(m_roleLoading, true);
    chain.Post(Worker(), this, kRoleLoad, [this, name](const QVector<PanelFetch>& f) {
        ShowRole(name, f);
        SetLoading(m_roleLoading, false);
    });
}

void ucRole::ShowRole(const QString& name, const QVector<PanelFetch>& f)
{
    General->ShowDetail(f.value(0), name);
    if (!General->Record().loaded || General->RoleName() != name) {
        ClearRole();
        return;
    }
    QVector<QStringList> rows[3];
    for (int grid = 0; grid < 3; ++grid) {
        const PanelFetch g = f.value(grid + 1);
        if (!g.ok) {
            // a half-loaded role would be scripted against another's grants
            ClearRole();
            Say(g.ran ? g.error : WorkerThread::BusyText());
            return;
        }
        for (const QStringList& r : g.rows)
            rows[grid] << (grid == 2 ? QStringList{r.value(0), r.value(1), r.value(2), r.value(4)}
                                     : QStringList{r.value(0), YesOrEmpty(r.value(1))});
    }
    for (int grid = 0; grid < 3; ++grid) {
        m_grids[grid]->Load(rows[grid]);
        FitColumns(grid);
    }
    m_loaded = name;
    FillGrantees(f.value(4));
}

void ucRole::ReloadGrantees()
{
    // only who holds the role changed: the edits on the other tabs stay
    if (!m_db || m_loaded.isEmpty())
        return;
    SetLoading(m_granteesLoading, true);
    PanelFetch::Post(Worker(), this, m_db, PanelQuery{kGranteesQuery, {{QStringLiteral("role"), m_loaded}}},
                     [this](const PanelFetch& f) {
                         FillGrantees(f);
                         SetLoading(m_granteesLoading, false);
                     }, kGranteesLoad);
}

void ucRole::FillGrantees(const PanelFetch& f)
{
    lvUsers->clear();
    m_userSort.sorted = false;
    ShowListViewSortIcon(lvUsers, m_userSort);
    if (!f.ok) {
        Say(f.ran ? f.error : WorkerThread::BusyText());
        return;
    }
    QVector<int> at;
    for (const QString& field : kUserFields)
        at << int(f.fields.indexOf(field));
    const IconRegistry& icons = IconRegistry::Instance();
    QList<QTreeWidgetItem*> items;
    for (const QStringList& r : f.rows) {
        QStringList cells;
        for (int i : at)
            cells << (i >= 0 ? r.value(i) : QString());
        auto* item = new QTreeWidgetItem(cells);
        item->setData(0, Qt::UserRole, cells.value(0));
        item->setIcon(0, icons.Icon(kRoleToolbarImages, cells.value(3).contains(QLatin1String("LOCKED")) ? QStringLiteral("USERL")
                                                                                                          : QStringLiteral("USER")));
        items << item;
    }
    lvUsers->addTopLevelItems(items);
    for (int c = 0; c < lvUsers->columnCount(); ++c) {
        lvUsers->resizeColumnToContents(c);
        lvUsers->setColumnWidth(c, lvUsers->columnWidth(c) + 12);
    }
}

void ucRole::SortRoles(int column) { SortListViewByColumn(lvRoles, m_roleSort, column); }

void ucRole::SortUsers(int column) { SortListViewByColumn(lvUsers, m_userSort, column); }

void ucRole::ToolbarClick(const QString& key)
{
    // the list's own work waits for an Apply, not for the role being read
    if (m_run.Busy())
        return;
    if (key == QLatin1String("refresh")) {
        LoadRoleList(QString());
    } else if (key == QLatin1String("search")) {
        bool ok = false;
        const QString answer =
            Dialogs::Get().InputBox(QStringLiteral("Role name contains:"), QStringLiteral("Search"), QStringLiteral("%"), &ok, this).trimmed();
        if (ok && !answer.isEmpty())
            LoadRoleList(answer);
    } else if (key == QLatin1String("new")) {
        frmCreateUser::ShowShared(QStringLiteral("ROLE"), m_db, QString());
        LoadRoleList(QString());
    } else if (key == QLatin1String("delete")) {
        const QStringList names = SelectedRoles();
        if (names.isEmpty())
            return;
        DialogRequest r;
        r.database = m_db;
        r.objectType = QStringLiteral("ROLE");
        r.names = UserList::TabList(names);
        r.closeAfterRun = true;
        r.operation = QStringLiteral("DROP");
        r.allObjects = false;
        r.noLoad = true;
        r.sessionWorker = &Worker();
        if (!DialogOpeners::Open(QStringLiteral("ShowDropObjects"), r))
            Say(QStringLiteral("The batch dialog is not part of this program."));
        LoadRoleList(QString());
    } else if (key == QLatin1String("switch")) {
        bDetailedList = !bDetailedList;
        if (bDetailedList) {
            m_splitSizes = m_split->sizes();
            Layout();
            const int h = m_split->height();
            m_split->setSizes({h / 3, h - h / 3});
        } else {
            Layout();
            if (m_splitSizes.size() == 2)
                m_split->setSizes(m_splitSizes);
        }
        LoadRoleList(QString());
    }
}

void ucRole::UsersToolbarClick(const QString& key)
{
    if (Busy() || m_loaded.isEmpty())
        return;
    // the loaded role, whatever the name box shows
    const QString role = m_loaded;
    if (key == QLatin1String("assign")) {
        OpenAssignRoleDialog(role);
        ReloadGrantees();
    } else if (key == QLatin1String("remove")) {
        QString statements;
        for (int i = 0; i < lvUsers->topLevelItemCount(); ++i)
            if (QTreeWidgetItem* item = lvUsers->topLevelItem(i); item->isSelected())
                statements += QStringLiteral("REVOKE ") + SecurityNames::Quoted(role) + QStringLiteral(" FROM ")
                            + SecurityNames::Quoted(item->data(0, Qt::UserRole).toString()) + QStringLiteral(";\r\n");
        if (statements.isEmpty())
            return;
        DialogOpeners::ExecuteRequest r;
        r.database = m_db;
        r.statement = statements;
        r.question = QStringLiteral("Revoke the selected users from ") + role;
        r.sessionWorker = &Worker();
        if (!DialogOpeners::HasExecuteDialog())
            Say(QStringLiteral("The Execute dialog is not part of this program."));
        else
            DialogOpeners::ShowExecuteDialog(r);
        ReloadGrantees();
    }
}

void ucRole::OpenAssignRoleDialog(const QString& role)
{
    std::unique_ptr<ObjectDialog> d(ObjectDialogs::Create(QStringLiteral("frmAssignProfile")));
    if (!d) {
        Say(QStringLiteral("The assign dialog is not part of this program."));
        return;
    }
    d->oraDatabase = m_db;
    d->InitObject({QStringLiteral("ROLE"), QString(), QString()});
    QWidget* form = d->Form();
    if (auto* combo = form->findChild<QComboBox*>(QStringLiteral("cmbProfile")))
        combo->setCurrentText(role);
    DisplayRoutines::ApplyActiveFormColor(form);
    ModalWindow::Run(form);
}

QString ucRole::CurrentTab() const
{
    const int i = TabStrip1->currentIndex();
    return i >= 0 ? TabStrip1->tabData(i).toString() : QString();
}

void ucRole::SelectTab(const QString& key)
{
    HideRowDeleteButtons();
    static const char* const kKeys[] = {"General", "Role", "System", "Object", "assign"};
    for (int i = 0; i < TabStrip1->count(); ++i) {
        const bool on = TabStrip1->tabData(i).toString() == key;
        // the shared list's red ball reads as a failure: the selected tab alone shows the green one
        TabStrip1->setTabIcon(i, on ? IconRegistry::Instance().Icon(QStringLiteral("ilTabStatus"), QStringLiteral("GREENBALL")) : QIcon());
        if (on && TabStrip1->currentIndex() != i) {
            const QSignalBlocker block(TabStrip1);
            TabStrip1->setCurrentIndex(i);
        }
    }
    for (int i = 0; i < 5; ++i)
        if (key == QLatin1String(kKeys[i]))
            m_pages->setCurrentIndex(i);
    m_top->setCurrentWidget(m_tabArea);
}

void ucRole::AddAvailable(int grid)
{
    HideRowDeleteButtons();
    QTreeWidget* list = grid == 0 ? lvRole : lvSystem;
    QTreeWidgetItem* item = list->currentItem();
    if (grid > 1 || !item || !item->isSelected())
        return;
    m_grids[grid]->Add({item->text(0)});
    FitColumns(grid);
}

void ucRole::GridClick(int grid)
{
    RoleGrantGrid& g = *m_grids[grid];
    if (!g.HasDataRow())
        return;
    g.ToggleOption();
    PlaceButton(grid);
}

void ucRole::RemoveRow(int grid)
{
    RowButtonOf(grid)->hide();
    RoleGrantGrid& g = *m_grids[grid];
    if (!g.HasDataRow())
        return;
    g.RemoveCurrent();
    PlaceButton(grid);
}

void ucRole::NodeClick(QTreeWidgetItem* node)
{
    listPriv->clear();
    if (!RoleObjectTree::IsObject(node)) {
        lbObject->setText(QStringLiteral("Object:"));
        return;
    }
    listPriv->addItems(ObjectPrivilegeTable::Privileges(RoleObjectTree::TypeOf(node)));
    lbObject->setText(QStringLiteral("Object:") + RoleObjectTree::SchemaOf(node) + u'.' + node->text(0));
}

void ucRole::AddObjectPrivilege(const QString& privilege)
{
    HideRowDeleteButtons();
    QTreeWidgetItem* node = TreeObject->currentItem();
    if (!RoleObjectTree::IsObject(node) || privilege.isEmpty())
        return;
    m_grids[2]->Add({privilege, RoleObjectTree::SchemaOf(node), node->text(0)}, RoleObjectTree::TypeOf(node));
    FitColumns(2);
}

RoleEdits ucRole::Edits() const
{
    RoleEdits e;
    e.role = m_loaded;
    e.page = General->Page();
    e.record = General->Record();
    e.roles = m_grids[0]->Rows();
    e.system = m_grids[1]->Rows();
    e.objects = m_grids[2]->Rows();
    return e;
}

rtCM* ucRole::ShowPane(const QString& caption, const QString& text) { return m_top->ShowScript(caption, text, ColorIndex); }

QString ucRole::ScriptCaption() const { return m_top->ScriptCaption(); }

QString ucRole::ScriptText() const { return m_top->ScriptText(); }

bool ucRole::ScriptShown() const { return m_top->ScriptShown(); }

void ucRole::ShowSQL()
{
    if (Busy())
        return;
    QStringList statements;
    QString refusal;
    if (!RoleScript::Build(Edits(), statements, refusal)) {
        Say(refusal);
        return;
    }
    ShowPane(QStringLiteral(" Script "), PasswordMask::Mask(RoleScript::Text(statements)));
}

void ucRole::Apply()
{
    if (Busy() || !m_db)
        return;
    QStringList statements;
    QString refusal;
    if (!RoleScript::Build(Edits(), statements, refusal)) {
        Say(refusal);
        return;
    }
    if (!General->DataValidation())
        return;
    const QString text = RoleScript::Text(statements);
    for (QString& st : statements)
        st = st.trimmed();
    m_run.Apply(Worker(), m_db, statements, text, [this](const AlterScriptRunner::Result& r) {
        // what ran is the server's now: read again, so that nothing is sent twice
        if (r.ran > 0 && !m_run.StopRequested()) {
            const QString role = m_loaded;
            LoadRoleList(QString());
            LoadRoleDetails(role);
        }
    });
}
