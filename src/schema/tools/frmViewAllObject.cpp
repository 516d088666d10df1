#include "schema/tools/frmViewAllObject.h"

#include "common/BindParameters.h"
#include "common/Clipboard.h"
#include "common/ColorThemes.h"
#include "common/ImageLists.h"
#include "common/MainWindowHost.h"
#include "common/Versions.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/GridCopyText.h"
#include "controls/shared/KeyedToolbar.h"
#include "objects/FetchChain.h"
#include "objects/PanelFetch.h"
#include "ora/OraCall.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraValue.h"
#include "platform/Dialogs.h"
#include "platform/OleColor.h"
#include "platform/PopupMenu.h"
#include "platform/Twips.h"
#include "schema/tools/SearchResultModel.h"
#include "schema/tools/ToolSplitter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <QPointer>

#include <limits>

namespace {
constexpr int kKeyRole = Qt::UserRole + 1;
const QString kLoading = QStringLiteral("Loading ...");

// What the window asks of its session; of each kind only the latest request matters. A row
// jump reads on from the listing's cursor, so each of them counts and none replaces another.
enum Kind { kListing = 1, kDetail, kScript, kTypeTree, kSchemaTree };

// The control shows a busy pointer until the last request that fills it has answered.
std::shared_ptr<void> BusyPointer(QWidget* control)
{
    const char* holds = "busyHolds";
    const int n = control->property(holds).toInt();
    if (n == 0)
        control->setCursor(Qt::BusyCursor);
    control->setProperty(holds, n + 1);
    QPointer<QWidget> guard(control);
    return std::shared_ptr<void>(nullptr, [guard, holds](void*) {
        if (!guard)
            return;
        const int left = guard->property(holds).toInt() - 1;
        guard->setProperty(holds, left);
        if (left <= 0)
            guard->unsetCursor();
    });
}

// A heading strip over a pane, as the window's title shapes draw it.
QLabel* Heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, QColor(0x5B, 0x74, 0x94));
    p.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(p);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setContentsMargins(6, 3, 6, 3);
    label->setMinimumHeight(label->sizeHint().height());
    return label;
}

QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& key, const QString& text, const QIcon& icon)
{
    auto* item = new QTreeWidgetItem(parent, QStringList{text});
    item->setData(0, kKeyRole, key);
    item->setIcon(0, icon);
    return item;
}
} // namespace

frmViewAllObject::frmViewAllObject(QWidget* parent) : ToolWindow(QStringLiteral("Search Objects"), parent)
{
    m_results = std::make_unique<SearchResultModel>();
    Picture1 = new ToolSplitter(Qt::Horizontal, 75, this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    auto* left = new QWidget(Picture1);
    left->setObjectName(QStringLiteral("fmLeft"));
    BuildLeftPane(left);
    Picture2 = new ToolSplitter(Qt::Vertical, 75, Picture1);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    auto* top = new QWidget(Picture2);
    top->setObjectName(QStringLiteral("fmTop"));
    BuildResultPane(top);
    auto* bottom = new QWidget(Picture2);
    bottom->setObjectName(QStringLiteral("fmBottom"));
    BuildDetailPane(bottom);
    Picture1->addWidget(left);
    Picture1->addWidget(Picture2);
    Picture2->addWidget(top);
    Picture2->addWidget(bottom);
    Picture1->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(Picture1);

    SetWorkingControls({TreeObject, MSFlexGrid1, MSFlexGrid2, tbSearch, Toolbar1, chkScript, fmOption, chkType, chkUser});
    // While a call holds the session the grid asks for no rows.
    connect(this, &ToolWindow::BusyChanged, this, [this](bool busy) { m_results->SetHeld(busy); });
    connect(m_results.get(), &SearchResultModel::FetchFailed, this,
            [this](const QString& text) { Dialogs::Get().MsgBox(text, Mb::OKOnly, QString(), this); });
    LoadTreeObject();
    ColorThemes::ApplyFormColor(this);
}

frmViewAllObject::~frmViewAllObject() = default;

void frmViewAllObject::BuildLeftPane(QWidget* pane)
{
    auto* v = new QVBoxLayout(pane);
    v->setContentsMargins(0, 0, 2, 0);
    v->setSpacing(5);
    v->addWidget(Heading(QStringLiteral("Objects"), pane));

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Search for:"), pane));
    txtName = new QLineEdit(pane);
    txtName->setObjectName(QStringLiteral("txtName"));
    search->addWidget(txtName, 1);
    tbSearch = new KeyedToolbar(pane);
    tbSearch->setObjectName(QStringLiteral("tbSearch"));
    tbSearch->AddButton(QStringLiteral("search"), ImageLists::Icon(QStringLiteral("SEARCH")), QStringLiteral("Search Objects"));
    tbSearch->setMouseTracking(true);
    tbSearch->installEventFilter(this);
    search->addWidget(tbSearch);
    v->addLayout(search);

    fmOption = new QGroupBox(QStringLiteral(" Options "), pane);
    fmOption->setObjectName(QStringLiteral("fmOption"));
    auto* options = new QVBoxLayout(fmOption);
    options->setSpacing(3);
    cmbMatch = new QComboBox(fmOption);
    cmbMatch->addItems({QStringLiteral("Contain text"), QStringLiteral("Start with text"), QStringLiteral("End by text"),
                        QStringLiteral("Match Exactly")});
    options->addWidget(cmbMatch);
    auto* objectLabel = new QLabel(QStringLiteral("Object"), fmOption);
    QFont bold = objectLabel->font();
    bold.setBold(true);
    objectLabel->setFont(bold);
    options->addWidget(objectLabel);
    const char* captions[] = {"Object Name", "Table, View or Cluster Columns", "Index Columns", "Constraint Columns",
                              "Source code contraining the text"};
    const char* names[] = {"chk_o_object_name", "chk_o_table_column", "chk_o_index_column", "chk_o_constraint_column",
                           "chk_o_source"};
    for (int i = 0; i < 5; ++i) {
        if (i == 4) {
            auto* programLabel = new QLabel(QStringLiteral("Program"), fmOption);
            programLabel->setFont(bold);
            options->addWidget(programLabel);
        }
        m_criteria[i] = new QCheckBox(QString::fromLatin1(captions[i]), fmOption);
        m_criteria[i]->setObjectName(QString::fromLatin1(names[i]));
        m_criteria[i]->setChecked(i == 0);
        options->addWidget(m_criteria[i]);
    }
    v->addWidget(fmOption);

    chkType = new QCheckBox(QStringLiteral("Groupu by Type"), pane);
    chkType->setObjectName(QStringLiteral("chkType"));
    chkType->setIcon(ImageLists::Icon(QStringLiteral("TYPE")));
    chkType->setChecked(true);
    chkUser = new QCheckBox(QStringLiteral("Groupu by User"), pane);
    chkUser->setObjectName(QStringLiteral("chkUser"));
    chkUser->setIcon(ImageLists::Icon(QStringLiteral("USER")));
    v->addWidget(chkType);
    v->addWidget(chkUser);

    TreeObject = new QTreeWidget(pane);
    TreeObject->setObjectName(QStringLiteral("TreeObject"));
    TreeObject->setHeaderHidden(true);
    TreeObject->viewport()->installEventFilter(this);
    v->addWidget(TreeObject, 1);

    connect(tbSearch, &KeyedToolbar::ButtonClick, this, [this](const QString& key) {
        if (key == QLatin1String("search"))
            SearchClick();
    });
    connect(txtName, &QLineEdit::returnPressed, this, &frmViewAllObject::SearchClick);
    connect(chkType, &QCheckBox::clicked, this, [this](bool on) { SetGrouping(true, on); });
    connect(chkUser, &QCheckBox::clicked, this, [this](bool on) { SetGrouping(false, on); });
    connect(TreeObject, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (!item->parent() && item->childCount() > 0 && item->child(0)->text(0) == kLoading) {
            TreeObject->setCurrentItem(item);
            ReloadSubTree();
        }
    });
    connect(TreeObject, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { TreeObject_NodeClick(item); });
}

void frmViewAllObject::BuildResultPane(QWidget* pane)
{
    auto* v = new QVBoxLayout(pane);
    v->setContentsMargins(2, 0, 0, 0);
    v->setSpacing(2);
    auto* head = new QHBoxLayout;
    head->setSpacing(0);
    lbTop = Heading(QString(), pane);
    lbTop->setObjectName(QStringLiteral("lbTop"));
    head->addWidget(lbTop, 1);
    Toolbar1 = new KeyedToolbar(pane);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->AddButton(QStringLiteral("first"), ImageLists::Icon(QStringLiteral("FIRST")), QStringLiteral("Goto First Record"));
    Toolbar1->AddButton(QStringLiteral("goto"), ImageLists::Icon(QStringLiteral("GOTO")), QStringLiteral("Goto Record ..."));
    Toolbar1->AddButton(QStringLiteral("last"), ImageLists::Icon(QStringLiteral("LAST")), QStringLiteral("Goto Last Record"));
    Toolbar1->setMouseTracking(true);
    Toolbar1->installEventFilter(this);
    head->addWidget(Toolbar1);
    v->addLayout(head);
    MSFlexGrid2 = new QTableView(pane);
    MSFlexGrid2->setObjectName(QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->setModel(m_results.get());
    MSFlexGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFlexGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid2->setAlternatingRowColors(true);
    MSFlexGrid2->verticalHeader()->setDefaultSectionSize(MSFlexGrid2->fontMetrics().height() + 6);
    MSFlexGrid2->installEventFilter(this);
    v->addWidget(MSFlexGrid2, 1);
    connect(Toolbar1, &KeyedToolbar::ButtonClick, this, &frmViewAllObject::ResultToolbarClick);
    connect(MSFlexGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ResultRowClick(); });
}

void frmViewAllObject::BuildDetailPane(QWidget* pane)
{
    auto* v = new QVBoxLayout(pane);
    v->setContentsMargins(2, 0, 0, 0);
    v->setSpacing(2);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    lbBottom = Heading(QString(), pane);
    lbBottom->setObjectName(QStringLiteral("lbBottom"));
    head->addWidget(lbBottom, 1);
    chkScript = new QCheckBox(QStringLiteral("Show Script"), pane);
    chkScript->setObjectName(QStringLiteral("chkScript"));
    head->addWidget(chkScript);
    v->addLayout(head);
    MSFlexGrid1 = new QTableWidget(pane);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setColumnCount(2);
    MSFlexGrid1->horizontalHeader()->hide();
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setColumnWidth(0, Twips::ToPixelsX(2600));
    MSFlexGrid1->horizontalHeader()->setStretchLastSection(true);
    MSFlexGrid1->verticalHeader()->setDefaultSectionSize(MSFlexGrid1->fontMetrics().height() + 6);
    MSFlexGrid1->installEventFilter(this);
    RichTextBox1 = new rtCM(pane);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    RichTextBox1->hide();
    v->addWidget(MSFlexGrid1, 1);
    v->addWidget(RichTextBox1, 1);
    connect(chkScript, &QCheckBox::clicked, this, &frmViewAllObject::SetShowScript);
}

void frmViewAllObject::showEvent(QShowEvent* e)
{
    ToolWindow::showEvent(e);
    if (m_placed)
        return;
    m_placed = true;
    // The left pane 4000 twips wide, the result pane over the detail pane.
    const int leftWidth = Twips::ToPixelsX(4000);
    Picture1->setSizes({leftWidth, qMax(100, width() - leftWidth)});
    Picture2->setSizes({height() / 2, height() / 2});
    QTimer::singleShot(0, this, [this] { ShowScriptBoxForVersion(); });
}

void frmViewAllObject::ShowScriptBoxForVersion()
{
    if (m_serverMajor >= 0 || !oraDatabase) {
        chkScript->setVisible(m_serverMajor >= 9);
        return;
    }
    // asked behind what runs on the session; the box shows once the answer is back
    auto major = std::make_shared<int>(0);
    RunOnSession([major](const OraDatabasePtr& db) { *major = GetRDBMSMajorVersion(db); },
                 [this, major](const QString& failure) {
                     if (failure.isEmpty())
                         m_serverMajor = *major;
                     chkScript->setVisible(m_serverMajor >= 9);
                 });
}

// ---- the tree --------------------------------------------------------------------------------

QString frmViewAllObject::KeyOf(const QTreeWidgetItem* item) { return item ? item->data(0, kKeyRole).toString() : QString(); }

QTreeWidgetItem* frmViewAllObject::AddRoot(bool byType, int at)
{
    auto* root = new QTreeWidgetItem(QStringList{byType ? QStringLiteral("By Object Type") : QStringLiteral("By Schema")});
    const QString key = byType ? QStringLiteral("type") : QStringLiteral("schema");
    const QIcon icon = ImageLists::Icon(byType ? QStringLiteral("TYPE") : QStringLiteral("USER"));
    root->setData(0, kKeyRole, key);
    root->setIcon(0, icon);
    Child(root, key + QLatin1Char('-'), kLoading, icon);
    if (at < 0 || at > TreeObject->topLevelItemCount())
        at = TreeObject->topLevelItemCount();
    TreeObject->insertTopLevelItem(at, root);
    (byType ? typeRootNode : schemaRootNode) = root;
    return root;
}

void frmViewAllObject::LoadTreeObject()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // the roots come back unloaded: what an earlier search loads into them is stale
    Supersede(kTypeTree);
    Supersede(kSchemaTree);
    m_expandLoaded[0] = m_expandLoaded[1] = false;
    TreeObject->clear();
    typeRootNode = schemaRootNode = nullptr;
    if (chkType->isChecked())
        AddRoot(true, -1);
    if (chkUser->isChecked())
        AddRoot(false, -1);
    QApplication::restoreOverrideCursor();
}

void frmViewAllObject::SetGrouping(bool byType, bool on)
{
    QCheckBox* box = byType ? chkType : chkUser;
    if (box->isChecked() != on)
        box->setChecked(on);
    QTreeWidgetItem*& root = byType ? typeRootNode : schemaRootNode;
    if (on && !root) {
        AddRoot(byType, -1);
    } else if (!on && root) {
        Supersede(byType ? kTypeTree : kSchemaTree);
        m_expandLoaded[byType ? 0 : 1] = false;
        delete root;
        root = nullptr;
    }
}

ObjectSearchSql::Search frmViewAllObject::CurrentSearch() const
{
    ObjectSearchSql::Search s;
    s.text = txtName->text().trimmed();
    s.match = cmbMatch->currentIndex();
    s.criteria.objectName = m_criteria[0]->isChecked();
    s.criteria.tableColumns = m_criteria[1]->isChecked();
    s.criteria.indexColumns = m_criteria[2]->isChecked();
    s.criteria.constraintColumns = m_criteria[3]->isChecked();
    s.criteria.source = m_criteria[4]->isChecked();
    return s;
}

ObjectSearchSql::Node frmViewAllObject::NodeOf(QTreeWidgetItem* item) const
{
    ObjectSearchSql::Node n;
    if (!item) {
        // No grouping: every object, as the type root lists it.
        return n;
    }
    n.byType = KeyOf(item).startsWith(QLatin1String("type"));
    n.level = item->parent() ? (item->parent()->parent() ? 2 : 1) : 0;
    n.text = item->text(0);
    if (item->parent())
        n.parent = item->parent()->text(0);
    return n;
}

void frmViewAllObject::ReloadSubTree()
{
    QTreeWidgetItem* selected = TreeObject->currentItem();
    const QString key = KeyOf(selected);
    if (key != QLatin1String("type") && key != QLatin1String("schema"))
        return;
    const bool byType = key == QLatin1String("type");
    const ObjectSearchSql::Search s = CurrentSearch();
    if (!s.criteria.Any()) {
        Dialogs::Get().MsgBox(ObjectSearchSql::NoCriterionText(), Mb::OKOnly, QString(), this);
        return;
    }
    // The root shows "Loading ..." meanwhile; its answer lands in whichever root of its
    // grouping is there then.
    auto busy = BusyPointer(TreeObject->viewport());
    Fetch(
        ObjectSearchSql::TreeQuery(s, byType),
        [this, byType, key, busy](const QString& failure, const PanelFetch& read) {
            if (!failure.isEmpty()) {
                Say(failure);
                return;
            }
            if (!(byType ? typeRootNode : schemaRootNode))
                return;
            // The root comes back with its groups and leaves: the type root before the schema root.
            delete (byType ? typeRootNode : schemaRootNode);
            QTreeWidgetItem* root = AddRoot(byType, byType ? 0 : -1);
            delete root->takeChild(0);
            const QIcon icon = root->icon(0);
            QTreeWidgetItem* group = nullptr;
            QString last;
            for (const QStringList& row : read.rows) {
                const QString a = row.value(0), b = row.value(1);
                if (!group || a != last) {
                    group = Child(root, key + QLatin1Char('-') + a, a, icon);
                    last = a;
                }
                Child(group, key + QLatin1Char('-') + a + QLatin1Char('-') + b, b, icon);
            }
            root->setExpanded(true);
            bool& expandAll = m_expandLoaded[byType ? 0 : 1];
            if (expandAll) {
                expandAll = false;
                for (int i = 0; i < root->childCount(); ++i)
                    root->child(i)->setExpanded(true);
            }
            TreeObject->setCurrentItem(root);
        },
        byType ? kTypeTree : kSchemaTree);
}

void frmViewAllObject::SearchClick()
{
    LoadTreeObject();
    if (!chkType->isChecked() && !chkUser->isChecked())
        return;
    // no node click: the tree's right-button rule is not its business
    ListNode(chkType->isChecked() ? typeRootNode : schemaRootNode);
}

void frmViewAllObject::TreeObject_NodeClick(QTreeWidgetItem* node)
{
    if (lastTreeButton == 2) {
        lastTreeButton = 0;
        return;
    }
    ListNode(node);
}

void frmViewAllObject::ListNode(QTreeWidgetItem* node)
{
    const ObjectSearchSql::Search s = CurrentSearch();
    if (!s.criteria.Any()) {
        Dialogs::Get().MsgBox(ObjectSearchSql::NoCriterionText(), Mb::OKOnly, QString(), this);
        return;
    }
    const ObjectSearchSql::Listing l = ObjectSearchSql::NodeListing(s, NodeOf(node));
    lbTop->setText(l.heading);
    SQLExecuteStmtList(l.query, [this] { ResultRowClick(); });
}

void frmViewAllObject::ExpandAll(bool expand)
{
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < TreeObject->topLevelItemCount(); ++i)
        items << TreeObject->topLevelItem(i);
    for (int i = 0; i < items.size(); ++i) {
        if (!expand)
            for (int c = 0; c < items[i]->childCount(); ++c)
                items << items[i]->child(c);
    }
    if (!expand) {
        for (QTreeWidgetItem* item : items)
            item->setExpanded(false);
        return;
    }
    // A root still "Loading ..." loads as it expands; its new items are expanded once they come.
    for (int i = 0; i < TreeObject->topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = TreeObject->topLevelItem(i);
        if (!root->isExpanded() && root->childCount() > 0 && root->child(0)->text(0) == kLoading)
            m_expandLoaded[root == typeRootNode ? 0 : 1] = true;
        root->setExpanded(true);
    }
    TreeObject->expandAll();
}

void frmViewAllObject::ShowTreeMenu(const QPoint& at)
{
    if (!treeMenu) {
        treeMenu = std::make_unique<PopupMenu>(this);
        treeMenu->AddItem(QStringLiteral("Expand All Nodes"), QString(), 0, 0, ImageLists::Icon(QStringLiteral("EXP")),
                          false, true, QStringLiteral("ExpandNode"));
        treeMenu->AddItem(QStringLiteral("Collapse All Nodes"), QString(), 0, 0, ImageLists::Icon(QStringLiteral("COL")),
                          false, true, QStringLiteral("CollapseNode"));
        treeMenu->Store(QStringLiteral("menu"));
    }
    if (treeMenu->StoredName() != QLatin1String("menu"))
        treeMenu->Restore(QStringLiteral("menu"));
    const int chosen = treeMenu->ShowAt(at);
    if (chosen <= 0)
        return;
    const QString key = treeMenu->ItemKey(chosen);
    if (key == QLatin1String("ExpandNode"))
        ExpandAll(true);
    else if (key == QLatin1String("CollapseNode"))
        ExpandAll(false);
}

bool frmViewAllObject::eventFilter(QObject* watched, QEvent* event)
{
    // The main window's status bar shows the tip of the button under the mouse.
    if ((watched == tbSearch || watched == Toolbar1) && event->type() == QEvent::MouseMove) {
        if (MainWindowHost* host = MainWindowHost::Get()) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            host->MouseMove(static_cast<QToolBar*>(watched), p.x(), p.y());
        }
        return false;
    }
    if (watched == TreeObject->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(event);
            lastTreeButton = m->button() == Qt::RightButton ? 2 : (m->button() == Qt::LeftButton ? 1 : 0);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::RightButton) {
                // the release that would have clicked the node opens the menu instead
                lastTreeButton = 0;
                ShowTreeMenu(TreeObject->viewport()->mapTo(this, m->position().toPoint()));
                return true;
            }
        }
    } else if ((watched == MSFlexGrid1 || watched == MSFlexGrid2) &&
               (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        // Every selected cell, not the view's own copy of the current one.
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->matches(QKeySequence::Copy)) {
            if (event->type() == QEvent::KeyPress) {
                if (watched == MSFlexGrid2)
                    CopySelection(MSFlexGrid2);
                else
                    CopySelection(MSFlexGrid1);
            }
            event->accept();
            return true;
        }
    }
    return ToolWindow::eventFilter(watched, event);
}

// ---- the result side -------------------------------------------------------------------------

void frmViewAllObject::SQLExecuteStmtList(const PanelQuery& query, std::function<void()> then)
{
    // What was asked for the rows of the listing before is stale.
    Supersede(kDetail);
    Supersede(kScript);
    QString failure;
    try {
        for (const auto& b : query.binds)
            RebindParameter(oraDatabase, b.first, OraValue(b.second), 1);
    } catch (const std::exception& e) {
        failure = FailureText(oraDatabase, e);
    }
    if (!failure.isEmpty() || !oraDatabase) {
        Say(failure.isEmpty() ? QStringLiteral("Not connected.") : failure);
        if (then)
            then();
        return;
    }
    // The query opens and its first rows are read on the session's worker; the statement
    // brings its own binds, as other jobs share the database.
    struct Read {
        OraDynasetPtr opened;
        QVector<QStringList> first;
    };
    auto read = std::make_shared<Read>();
    auto busy = BusyPointer(MSFlexGrid2->viewport());
    RunOnSession(
        [call = oraDatabase->CallFor(query.sql), read](const OraDatabasePtr& db) mutable {
            read->opened = db->CreateDynaset(call, 0);
            SearchResultModel::Read(*read->opened, read->opened->Fields().Count(), SearchResultModel::kFirstRows,
                                    read->first);
        },
        [this, read, busy, then = std::move(then)](const QString& failure) {
            if (read->opened) {
                // Kept also after a failure part way: the rows read before it are shown.
                SetResultSet(read->opened);
                m_results->Reset(read->opened, read->first);
                if (!failure.isEmpty())
                    m_results->Append({}, true);
                MSFlexGrid2->resizeColumnsToContents();
                if (m_results->rowCount() > 0) {
                    // The listing's caller shows the first row's details once.
                    const QSignalBlocker quiet(MSFlexGrid2->selectionModel());
                    MSFlexGrid2->scrollToTop();
                    MSFlexGrid2->setCurrentIndex(m_results->index(0, 0));
                }
            }
            if (!failure.isEmpty())
                Say(failure);
            if (then)
                then();
        },
        kListing);
}

void frmViewAllObject::ResultRowClick()
{
    const QModelIndex current = MSFlexGrid2->currentIndex();
    if (!current.isValid() || m_results->rowCount() < 1)
        return;
    const int row = current.row();
    const int last = m_results->columnCount() - 1;
    const QString heading = QLatin1Char('[') + m_results->Cell(row, 0) + QStringLiteral("] - [") +
                            m_results->Cell(row, 1) + QLatin1Char(']');
    ShowDetailRecord(ObjectSearchSql::DetailQuery(m_results->Cell(row, last)), [this, heading] {
        lbBottom->setText(heading);
        if (!chkScript->isChecked() || !chkScript->isVisible())
            return;
        ShowObjectScript(GetDetailValue(QStringLiteral("OBJECT_TYPE")), GetDetailValue(QStringLiteral("OWNER")),
                         GetDetailValue(QStringLiteral("OBJECT_NAME")));
    });
}

void frmViewAllObject::ShowDetailRecord(const PanelQuery& query, std::function<void()> then)
{
    // the script asked for the row before is stale
    Supersede(kScript);
    MSFlexGrid1->setRowCount(0);
    auto busy = BusyPointer(MSFlexGrid1->viewport());
    Fetch(
        query,
        [this, busy, then = std::move(then)](const QString& failure, const PanelFetch& read) {
            if (!failure.isEmpty()) {
                Say(failure);
            } else if (!read.rows.isEmpty()) {
                MSFlexGrid1->setRowCount(int(read.fields.size()));
                for (int i = 0; i < read.fields.size(); ++i) {
                    auto* name = new QTableWidgetItem(read.fields[i]);
                    QFont f = name->font();
                    f.setBold(true);
                    name->setFont(f);
                    MSFlexGrid1->setItem(i, 0, name);
                    MSFlexGrid1->setItem(i, 1, new QTableWidgetItem(read.rows[0].value(i)));
                }
            }
            // the row click goes on after a failed detail
            if (then)
                then();
        },
        kDetail);
}

QString frmViewAllObject::GetDetailValue(const QString& name) const
{
    for (int r = 0; r < MSFlexGrid1->rowCount(); ++r)
        if (MSFlexGrid1->item(r, 0) && MSFlexGrid1->item(r, 0)->text() == name)
            return MSFlexGrid1->item(r, 1) ? MSFlexGrid1->item(r, 1)->text() : QString();
    return {};
}

void frmViewAllObject::ShowObjectScript(const QString& type, const QString& owner, const QString& name)
{
    if (type.isEmpty()) {
        Supersede(kScript);
        ShowScriptText(QString());
        return;
    }
    // The DDL and, for a view without one, the view's text are one request.
    auto text = std::make_shared<QString>();
    auto busy = BusyPointer(RichTextBox1);
    RunOnSession(
        [type, owner, name, text](const OraDatabasePtr& db) {
            PanelFetch f = FetchChain::OnWorker(db, ObjectSearchSql::DdlQuery(type, name, owner));
            QString got = f.ok ? f.rows.value(0).value(0) : QString();
            if (type == QLatin1String("VIEW") && got.isEmpty()) {
                f = FetchChain::OnWorker(db, ObjectSearchSql::ViewTextQuery(owner, name));
                got = f.ok ? f.rows.value(0).value(0) : QString();
            }
            *text = f.ok ? got : QString();
        },
        [this, text, busy](const QString& failure) { ShowScriptText(failure.isEmpty() ? *text : QString()); },
        kScript);
}

void frmViewAllObject::ShowScriptText(const QString& text)
{
    if (text.isEmpty()) {
        RichTextBox1->SetText(ObjectSearchSql::NoScriptText());
        RichTextBox1->SetBackColor(long(OleColor::ButtonFace));
        return;
    }
    RichTextBox1->SetText(text);
    RichTextBox1->SetBackColor(ColorIndex >= 0 && ColorIndex < kColorThemeCount ? long(gThemeBackColor[ColorIndex])
                                                                                 : 0xFFFFFFL);
}

void frmViewAllObject::SetShowScript(bool on)
{
    if (chkScript->isChecked() != on)
        chkScript->setChecked(on);
    RichTextBox1->setVisible(on && chkScript->isVisible());
    ResultRowClick();
}

void frmViewAllObject::GotoResultRow(qint64 row)
{
    const OraDynasetPtr rows = m_results->ResultSet();
    if (!rows) {
        Dialogs::Get().MsgBox(QStringLiteral("Invalid Row"), Mb::OKOnly, QString(), this);
        return;
    }
    const int columns = m_results->columnCount();
    if (row <= m_results->rowCount() || m_results->Exhausted()) {
        ShowResultRow(row);
        return;
    }
    // The rows up to it (or all of them) are read on the worker, the grid held meanwhile.
    const qint64 wanted = row == std::numeric_limits<qint64>::max()
                              ? std::numeric_limits<qint64>::max()
                              : row - m_results->rowCount() + SearchResultModel::kFirstRows;
    struct Read {
        QVector<QStringList> more;
        bool exhausted = false;
    };
    auto read = std::make_shared<Read>();
    auto busy = BusyPointer(MSFlexGrid2->viewport());
    RunOnSession(
        [rows, columns, wanted, read](const OraDatabasePtr&) {
            SearchResultModel::Read(*rows, columns, wanted, read->more);
            read->exhausted = rows->IsEOF();
        },
        [this, rows, read, row, busy](const QString& failure) {
            // a listing asked meanwhile has rows of its own
            if (m_results->ResultSet() != rows)
                return;
            m_results->Append(read->more, read->exhausted || !failure.isEmpty());
            if (!failure.isEmpty()) {
                Say(failure);
                return;
            }
            ShowResultRow(row);
        });
}

void frmViewAllObject::ShowResultRow(qint64 row)
{
    if (row == std::numeric_limits<qint64>::max())
        row = m_results->rowCount();
    if (row < 1 || row > m_results->rowCount()) {
        Dialogs::Get().MsgBox(QStringLiteral("Invalid Row"), Mb::OKOnly, QString(), this);
        return;
    }
    const QModelIndex target = m_results->index(int(row - 1), 0);
    {
        const QSignalBlocker quiet(MSFlexGrid2->selectionModel());
        MSFlexGrid2->setCurrentIndex(target);
    }
    MSFlexGrid2->scrollTo(target, QAbstractItemView::PositionAtTop);
}

void frmViewAllObject::ResultToolbarClick(const QString& key)
{
    if (key == QLatin1String("first")) {
        GotoResultRow(1);
    } else if (key == QLatin1String("goto")) {
        bool ok = false;
        const QString answer = Dialogs::Get().InputBox(QStringLiteral("Goto Record:"), QStringLiteral("Trelvic"), QString(), &ok, this);
        bool number = false;
        const qint64 row = answer.trimmed().toLongLong(&number);
        if (!ok || !number) {
            Dialogs::Get().MsgBox(QStringLiteral("Invalid value !"), Mb::OKOnly, QString(), this);
            return;
        }
        GotoResultRow(row);
    } else if (key == QLatin1String("last")) {
        // the grid shows the busy pointer while the rest is read
        GotoResultRow(std::numeric_limits<qint64>::max());
    }
}

void frmViewAllObject::CopySelection(QTableView* view)
{
    const QItemSelectionModel* sel = view->selectionModel();
    const QAbstractItemModel* model = view->model();
    // The composer counts rows and columns from 1.
    CopyTextToClipboard(GridCopyText::Compose(
        model->rowCount(), model->columnCount(),
        [&](int r, int c) { return sel->isSelected(model->index(r - 1, c - 1)); },
        [&](int r, int c) { return model->index(r - 1, c - 1).data().toString(); }));
}

void frmViewAllObject::CopySelection(QTableWidget* grid) { CopySelection(static_cast<QTableView*>(grid)); }
