#include "dba/storage/frmStorage.h"

#include "common/ColorThemes.h"
#include "common/DialogOpeners.h"
#include "common/DisplayRoutines.h"
#include "common/MainWindowHost.h"
#include "common/ObjectDialog.h"
#include "common/Versions.h"
#include "controls/editor/frmValue.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/ucMyGrid.h"
#include "controls/shared/KeyedToolbar.h"
#include "dba/storage/StorageFetch.h"
#include "dba/storage/StorageTree.h"
#include "dba/storage/frmCommand.h"
#include "ora/OraDatabase.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/PopupMenu.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "schema/ModalWindow.h"
#include "schema/frmCreateDatafile.h"
#include "schema/tools/ToolSplitter.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace StorageActions;
using StorageLists::List;
using StorageDetails::Detail;

namespace {
constexpr int kKeyRole = Qt::UserRole;
constexpr int kTempRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;

QIcon GridIcon(const QString& key) { return IconRegistry::Instance().Icon(QStringLiteral("ilvbGrid"), key); }

// What the window asks of its session where only the latest request matters: the top list,
// the tablespace script, and each root's subtree (kSubtree + the root's place).
enum Request { kList = 1, kScript, kSubtree };

// A pane: its title strip (the shape, whose row of labels goes to strip) above the rest.
struct Pane {
    QWidget* widget;
    QVBoxLayout* body;
    QFrame* shape;
    QHBoxLayout* strip;
};
Pane NewPane(QWidget* parent, const char* name, const char* stripName)
{
    Pane p;
    p.widget = new QWidget(parent);
    p.widget->setObjectName(QString::fromLatin1(name));
    p.body = new QVBoxLayout(p.widget);
    p.body->setContentsMargins(0, 0, 0, 0);
    p.body->setSpacing(Twips::ToPixelsY(20));
    p.shape = new QFrame(p.widget);
    p.shape->setObjectName(QString::fromLatin1(stripName));
    p.shape->setFrameShape(QFrame::StyledPanel);
    p.shape->setAutoFillBackground(true);
    QPalette pal = p.shape->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Mid).lighter(130));
    p.shape->setPalette(pal);
    p.strip = new QHBoxLayout(p.shape);
    p.strip->setContentsMargins(6, 2, 6, 2);
    p.body->addWidget(p.shape);
    return p;
}

QLabel* StripLabel(QWidget* parent, const char* name, bool bold)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

QLabel* Link(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(QStringLiteral("<a href=\"#\">") + text + QStringLiteral("</a>"), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    return label;
}

QString CellOf(const QVector<QStringList>& rows, int row, int col) { return rows.value(row).value(col); }
} // namespace

frmStorage::frmStorage(QWidget* parent) : ToolWindow(QStringLiteral("Storage"), parent)
{
    setObjectName(QStringLiteral("frmStorage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(Twips::ToPixelsX(50), Twips::ToPixelsY(50), Twips::ToPixelsX(50), Twips::ToPixelsY(50));
    Picture1 = new ToolSplitter(Qt::Horizontal, 100, this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    outer->addWidget(Picture1);

    // left pane: heading, toolbar, tree
    const Pane left = NewPane(Picture1, "fmLeft", "shLeft");
    lbLeft = StripLabel(left.shape, "lbLeft", true);
    lbLeft->setText(QStringLiteral("Storage"));
    left.strip->addWidget(lbLeft);
    tbBar = new KeyedToolbar(left.widget);
    tbBar->setObjectName(QStringLiteral("tbBar"));
    tbBar->setIconSize(QSize(16, 16));
    left.body->addWidget(tbBar);
    TreeObject = new QTreeWidget(left.widget);
    TreeObject->setObjectName(QStringLiteral("TreeObject"));
    TreeObject->setHeaderHidden(true);
    TreeObject->setColumnCount(1);
    TreeObject->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeObject->setSortingEnabled(false);
    left.body->addWidget(TreeObject, 1);

    Picture2 = new ToolSplitter(Qt::Vertical, 100, Picture1);
    Picture2->setObjectName(QStringLiteral("Picture2"));

    // top right: the list
    const Pane top = NewPane(Picture2, "fmTop", "shTop");
    lbTop = StripLabel(top.shape, "lbTop", true);
    lbTop2 = StripLabel(top.shape, "lbTop2", false);
    lbTop2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top.strip->addWidget(lbTop, 1);
    top.strip->addWidget(lbTop2, 1);
    MSFlexGrid2 = new ucMyGrid(top.widget);
    MSFlexGrid2->setObjectName(QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->SetRowMode(true);
    MSFlexGrid2->SetAllowRowSort(true);
    top.body->addWidget(MSFlexGrid2, 1);

    // bottom right: the details
    const Pane bottom = NewPane(Picture2, "fmBottom", "shBottom");
    lbBottom = StripLabel(bottom.shape, "lbBottom", true);
    lbScript = Link(bottom.shape, "lbScript", QStringLiteral("Script"));
    lbScriptAll = Link(bottom.shape, "lbScriptAll", QStringLiteral("Script for All"));
    bottom.strip->addWidget(lbBottom, 1);
    bottom.strip->addWidget(lbScript);
    bottom.strip->addSpacing(Twips::ToPixelsX(40));
    bottom.strip->addWidget(lbScriptAll);
    MSFlexGrid1 = new ucMyGrid(bottom.widget);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->SetStretchLastColumnToFit(true);
    MSFlexGrid1->SetAllowRowSort(true);
    bottom.body->addWidget(MSFlexGrid1, 1);

    Picture1->addWidget(left.widget);
    Picture1->addWidget(Picture2);
    Picture1->setStretchFactor(1, 3);
    Picture1->SetLimits(0.1, 0.9);
    Picture2->addWidget(top.widget);
    Picture2->addWidget(bottom.widget);
    Picture2->SetLimits(0.0, 0.9);
    // the upper pane keeps its title strip in view
    Picture2->SetLowerBound([shTop = top.shape] { return shTop->geometry().bottom() + Twips::ToPixelsY(20); });

    BuildToolbar();
    SetScriptLabels(false);
    SetWorkingControls({TreeObject, tbBar, MSFlexGrid2});

    connect(TreeObject, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (m_quiet || item->parent() || item->childCount() == 0 || item->child(0)->text(0) != StorageTree::kLoading)
            return;
        m_quiet = true;
        TreeObject->setCurrentItem(item);
        m_quiet = false;
        ReloadSubTree();
    });
    // A node is chosen by moving the current item (mouse or keys) or by clicking the one
    // that is current already; a press that moved it is not counted again at its release.
    connect(TreeObject, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        m_pressed = nullptr;
        if (m_quiet || !item)
            return;
        if (QApplication::mouseButtons() != Qt::NoButton)
            m_pressed = item;
        NodeClick(item);
    });
    connect(TreeObject, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (item == m_pressed) {
            m_pressed = nullptr;
            return;
        }
        if (item == TreeObject->currentItem())
            NodeClick(item);
    });
    connect(TreeObject, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        ShowNodeMenu(TreeObject->viewport()->mapTo(this, p));
    });
    TreeObject->viewport()->installEventFilter(this);
    connect(MSFlexGrid2, &ucMyGrid::RowChange, this, &frmStorage::RowChange);
    connect(lbScript, &QLabel::linkActivated, this, [this] { ShowTablespaceScript(m_scriptTag); });
    connect(lbScriptAll, &QLabel::linkActivated, this, [this] { ShowTablespaceScript(QString()); });
    resize(Twips::ToPixelsX(12000), Twips::ToPixelsY(8000));
}

frmStorage::~frmStorage() { delete m_treeMenu; }

void frmStorage::BuildToolbar()
{
    for (const ButtonDesign& b : ToolbarButtons()) {
        if (b.key == QLatin1String("sep00")) {
            m_sep00 = tbBar->addSeparator();
            m_sep00->setVisible(false);
            continue;
        }
        const bool dropDown = b.key == QLatin1String("offline");
        QToolButton* button = tbBar->AddButton(
            b.key, IconRegistry::Instance().Icon(QStringLiteral("ilucObjToolbar"), b.image), b.tooltip, dropDown);
        if (b.key == QLatin1String("refresh") || b.key == QLatin1String("filter")) {
            const Action a = b.key == QLatin1String("refresh") ? Action::Refresh : Action::Filter;
            button->setProperty("action", int(a));
            button->setToolTip(Caption(a));
            continue;
        }
        tbBar->SetButtonVisible(b.key, false);
    }
    for (Action a : OfflineMenu()) {
        QAction* item = tbBar->AddMenuItem(QStringLiteral("offline"), Caption(a), Caption(a));
        item->setData(int(a));
    }
    connect(tbBar, &KeyedToolbar::ButtonClick, this, &frmStorage::ClickButton);
    connect(tbBar, &KeyedToolbar::ButtonMenuClick, this, [this](const QString&, QAction* item) {
        if (item)
            RunNodeAction(Action(item->data().toInt()));
    });
    tbBar->installEventFilter(this);
    tbBar->setMouseTracking(true);
}

void frmStorage::Show()
{
    ColorThemes::ApplyFormColor(this);
    ChildWindow::Show();
    LoadTreeObject();
    OpenControlfiles();
}

void frmStorage::LockObject(bool lock)
{
    ToolWindow::LockObject(lock);
    setCursor(lock ? Qt::BusyCursor : Qt::ArrowCursor);
}

// ---- the tree -------------------------------------------------------------------------------

QString frmStorage::NodeKey(const QTreeWidgetItem* node) const { return node ? node->data(0, kKeyRole).toString() : QString(); }

QString frmStorage::NodeImage(const QString& key) const
{
    const QTreeWidgetItem* n = Node(key);
    return n ? n->data(0, kImageRole).toString() : QString();
}

QTreeWidgetItem* frmStorage::Node(const QString& key) const
{
    QTreeWidgetItemIterator it(TreeObject);
    for (; *it; ++it) {
        if (NodeKey(*it) == key)
            return *it;
    }
    return nullptr;
}

QTreeWidgetItem* frmStorage::Root(const QString& key) const
{
    for (int i = 0; i < TreeObject->topLevelItemCount(); ++i) {
        if (NodeKey(TreeObject->topLevelItem(i)) == key)
            return TreeObject->topLevelItem(i);
    }
    return nullptr;
}

QTreeWidgetItem* frmStorage::Selected() const { return TreeObject->currentItem(); }

bool frmStorage::SelectedIsTempFile() const { return Selected() && Selected()->data(0, kTempRole).toBool(); }

QString frmStorage::RootKeyOf(const QTreeWidgetItem* node) const
{
    while (node && node->parent())
        node = node->parent();
    return NodeKey(node);
}

QTreeWidgetItem* frmStorage::AddNode(QTreeWidgetItem* parent, const QString& key, const QString& text, const QString& image, bool temp)
{
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, text);
    item->setData(0, kKeyRole, key);
    item->setData(0, kTempRole, temp);
    item->setData(0, kImageRole, image);
    if (!image.isEmpty())
        item->setIcon(0, GridIcon(image));
    return item;
}

QTreeWidgetItem* frmStorage::NewRoot(int at)
{
    const StorageTree::Root& r = StorageTree::Roots().at(at);
    auto* item = new QTreeWidgetItem;
    item->setText(0, r.text);
    item->setData(0, kKeyRole, r.key);
    item->setData(0, kImageRole, r.image);
    item->setIcon(0, GridIcon(r.image));
    TreeObject->insertTopLevelItem(at, item);
    return item;
}

void frmStorage::LoadTreeObject()
{
    WaitCursor wait;
    // the roots come back unloaded: a subtree asked for before lands nowhere
    for (int i = 0; i < StorageTree::Roots().size(); ++i)
        Supersede(kSubtree + i);
    m_quiet = true;
    m_current = nullptr;
    m_pressed = nullptr;
    TreeObject->clear();
    for (int i = 0; i < StorageTree::Roots().size(); ++i) {
        QTreeWidgetItem* root = NewRoot(i);
        if (StorageTree::Roots().at(i).key != QLatin1String("cf"))
            AddNode(root, root->data(0, kKeyRole).toString() + u'-', StorageTree::kLoading, QString());
    }
    m_quiet = false;
}

void frmStorage::ReloadSubTree()
{
    QTreeWidgetItem* selected = Selected();
    const QString key = NodeKey(selected);
    const bool isRoot = selected && !selected->parent();
    const QString pattern = StorageTree::FilterPattern(txtFilter);
    txtFilter.clear();
    struct Read {
        QVector<StorageTree::Rows> results;
        bool hasTemp = false;
        StorageFetch::Binds binds;
    };
    auto read = std::make_shared<Read>();
    read->hasTemp = m_hasTempFiles;
    read->binds = m_binds;
    // a root's queries, one after the other in one request; its "Loading" child shows meanwhile
    const int kind = isRoot ? kSubtree + TreeObject->indexOfTopLevelItem(selected) : 0;
    RunOnSession(
        [read, key, isRoot, pattern](const OraDatabasePtr& db) {
            read->hasTemp = StorageFetch::HasTempFileViews(db);
            StorageFetch::Bind(read->binds, QStringLiteral("object_name"), pattern);
            if (!isRoot)
                return;
            const int limit = key == QLatin1String("al") ? StorageTree::kMaxArchiveNodes : -1;
            for (const QString& sql : StorageTree::SubtreeQueries(key, read->hasTemp))
                read->results.push_back(StorageFetch::Read(db, sql, limit, nullptr, read->binds));
        },
        [this, read, key, isRoot](const QString& failure) {
            m_binds = read->binds;
            m_hasTempFiles = read->hasTemp;
            // the node as it is now: the tree may have been reset meanwhile
            QTreeWidgetItem* selected = isRoot ? Root(key) : Node(key);
            if (!failure.isEmpty()) {
                // still not loaded: the next expansion tries again
                if (selected && isRoot && selected->childCount() > 0 &&
                    selected->child(0)->text(0) == StorageTree::kLoading) {
                    m_quiet = true;
                    selected->setExpanded(false);
                    m_quiet = false;
                }
                ShowFailure(failure);
                return;
            }
            if (!selected)
                return;
            if (!isRoot || StorageTree::SubtreeQueries(key, read->hasTemp).isEmpty()) {
                selected->setExpanded(true);
                m_quiet = true;
                TreeObject->setCurrentItem(selected);
                m_quiet = false;
                return;
            }
            m_quiet = true;
            const int at = TreeObject->indexOfTopLevelItem(selected);
            if (m_current && RootKeyOf(m_current) == key)
                m_current = nullptr;
            m_pressed = nullptr;
            delete TreeObject->takeTopLevelItem(at);
            QTreeWidgetItem* root = NewRoot(at);
            QHash<QString, QTreeWidgetItem*> parents{{key, root}};
            for (const StorageTree::Node& n : StorageTree::SubtreeNodes(key, read->results)) {
                if (QTreeWidgetItem* parent = parents.value(n.parentKey))
                    parents.insert(n.key, AddNode(parent, n.key, n.text, n.image, n.tempFile));
            }
            root->setExpanded(true);
            TreeObject->setCurrentItem(root);
            m_quiet = false;
        },
        kind);
}

void frmStorage::SetCurrentNode(QTreeWidgetItem* node)
{
    if (m_current) {
        QFont f = m_current->font(0);
        f.setBold(false);
        m_current->setFont(0, f);
    }
    m_current = node;
    if (node) {
        QFont f = node->font(0);
        f.setBold(true);
        node->setFont(0, f);
    }
}

void frmStorage::SetScriptLabels(bool shown)
{
    lbScript->setVisible(shown);
    lbScriptAll->setVisible(shown);
}

void frmStorage::NodeClick(QTreeWidgetItem* node)
{
    if (!node || Busy())
        return;
    SetScriptLabels(lbTop->text() == QLatin1String("Tablespaces"));
    SetCurrentNode(node);
    const QString key = NodeKey(node);
    if (!node->parent()) {
        SetScriptLabels(false);
        List list;
        if (StorageLists::FromRootKey(key, list)) {
            if (lbTop->text() != StorageLists::Caption(list))
                LoadList(list);
        }
    } else {
        Detail detail;
        if (StorageDetails::OfParentKey(NodeKey(node->parent()), detail)) {
            SetScriptLabels(detail == Detail::Tablespace);
            ShowDetail(detail, node->text(0));
        }
    }
    UpdateNodeToolbar();
}

void frmStorage::MarkTreeNode(const QString& listCaption, const QString& name)
{
    QTreeWidgetItem* root = Root(StorageTree::RootKeyOfList(listCaption));
    if (!root || listCaption == QLatin1String("Controlfiles"))
        return;
    for (int i = 0; i < root->childCount(); ++i) {
        if (root->child(i)->text(0) == name) {
            SetCurrentNode(root->child(i));
            return;
        }
    }
}

// ---- lists ----------------------------------------------------------------------------------

void frmStorage::OpenControlfiles()
{
    // The list and its record sections are one request: a server without the views says so
    // once, and the window stays live while the session is busy.
    struct Read {
        QVector<QStringList> rows, sections;
        QString listFailure, sectionFailure;
    };
    auto read = std::make_shared<Read>();
    RunOnSession(
        [read](const OraDatabasePtr& db) {
            try {
                read->rows = StorageFetch::Read(db, StorageLists::Query(List::Controlfiles, false));
            } catch (const std::exception& e) {
                read->listFailure = OraError::TextOf(e);
            }
            try {
                read->sections = StorageFetch::Read(db, StorageDetails::RecordSectionsQuery());
            } catch (const std::exception& e) {
                read->sectionFailure = OraError::TextOf(e);
            }
        },
        [this, read](const QString& failure) {
            if (!failure.isEmpty() && read->listFailure.isEmpty())
                read->listFailure = failure;
            FillList(List::Controlfiles, StorageLists::Build(List::Controlfiles, read->rows), read->listFailure);
            FillRecordSections(read->sections);
            SetScriptLabels(false);
            QStringList failures;
            for (const QString& f : {read->listFailure, read->sectionFailure}) {
                if (!f.isEmpty() && !failures.contains(f))
                    failures << f;
            }
            if (!failures.isEmpty())
                ShowFailure(failures.join(u'\n'));
        });
}

void frmStorage::FillRecordSections(const QVector<QStringList>& sections)
{
    FillBottom(StorageDetails::RecordSectionColumns(), sections, 150);
    for (int c = 2; c <= 4; ++c)
        MSFlexGrid1->SetColAlignment(c, 2);
    lbBottom->setText(StorageDetails::kRecordSectionsCaption);
}

void frmStorage::ShowControlfileRecordSections()
{
    auto sections = std::make_shared<QVector<QStringList>>();
    RunOnSession(
        [sections](const OraDatabasePtr& db) { *sections = StorageFetch::Read(db, StorageDetails::RecordSectionsQuery()); },
        [this, sections](const QString& failure) {
            FillRecordSections(*sections);
            if (!failure.isEmpty())
                ShowFailure(failure);
        });
}

void frmStorage::LoadList(List list)
{
    if (list == List::Controlfiles) {
        OpenControlfiles();
        return;
    }
    if (list != List::Datafiles)
        lbTop2->clear();
    const bool filtered = StorageLists::Filtered(list);
    const QString pattern = StorageTree::FilterPattern(txtFilter);
    if (filtered)
        txtFilter = pattern;
    if (list == List::Tablespaces)
        txtFilter.clear();
    const bool probe = list == List::Tablespaces || list == List::Datafiles;
    struct Read {
        QVector<QStringList> rows, statuses;
        bool hasTemp = false;
        StorageFetch::Binds binds;
    };
    auto read = std::make_shared<Read>();
    read->hasTemp = m_hasTempFiles;
    read->binds = m_binds;
    RunOnSession(
        [read, list, probe, filtered, pattern](const OraDatabasePtr& db) {
            if (probe)
                read->hasTemp = StorageFetch::HasTempFileViews(db);
            if (filtered)
                StorageFetch::Bind(read->binds, QStringLiteral("object_name"), pattern);
            read->rows = StorageFetch::Read(db, StorageLists::Query(list, read->hasTemp), -1, nullptr, read->binds);
            if (list == List::Datafiles)
                read->statuses =
                    StorageFetch::Read(db, StorageLists::DatafileStatusQuery(read->hasTemp), -1, nullptr, read->binds);
        },
        [this, read, list](const QString& failure) {
            m_binds = read->binds;
            m_hasTempFiles = read->hasTemp;
            FillList(list, StorageLists::Build(list, read->rows, read->statuses), failure);
            if (!failure.isEmpty())
                ShowFailure(failure);
        },
        kList);
}

void frmStorage::FillList(List list, const StorageLists::Fill& fill, const QString& failure)
{
    const QVector<StorageLists::Column> columns = StorageLists::Columns(list);
    m_filling = true;
    MSFlexGrid2->SetRedraw(false);
    MSFlexGrid2->SetRows(0);
    MSFlexGrid2->SetCols(columns.size());
    for (int c = 0; c < columns.size(); ++c) {
        MSFlexGrid2->SetTextMatrix(0, c + 1, columns[c].header);
        MSFlexGrid2->SetColumnSortType(c + 1, columns[c].sortType);
    }
    for (const StorageLists::Row& r : fill.rows) {
        MSFlexGrid2->SetRows(MSFlexGrid2->rows() + 1);
        const int n = MSFlexGrid2->rows();
        MSFlexGrid2->SetCellIcon(QString::number(n), QStringLiteral("1"), r.icon);
        if (r.ballColumn > 0)
            MSFlexGrid2->SetCellIcon(QString::number(n), QString::number(r.ballColumn), r.ball);
        for (int c = 0; c < r.cells.size(); ++c)
            MSFlexGrid2->SetTextMatrix(n, c + 1, r.cells[c]);
        if (r.redBold) {
            MSFlexGrid2->SetCellForeColor(n, 1, 255);
            MSFlexGrid2->SetCellBold(n, 1, true);
        }
    }
    // a failed datafile list leaves the summary it had
    if (failure.isEmpty())
        lbTop2->setText(fill.summary);
    else if (list != List::Datafiles)
        lbTop2->clear();
    MSFlexGrid2->AutosizeCols(StorageLists::MinimumWidth(list));
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].alignment >= 0)
            MSFlexGrid2->SetColAlignment(c + 1, columns[c].alignment);
    }
    MSFlexGrid2->SetRedraw(true);
    m_filling = false;
    lbTop->setText(StorageLists::Caption(list));
}

// ---- details --------------------------------------------------------------------------------

void frmStorage::FillBottom(const QStringList& headers, const QVector<QStringList>& rows, int minWidth)
{
    MSFlexGrid1->SetRedraw(false);
    MSFlexGrid1->SetRows(0);
    MSFlexGrid1->SetCols(headers.size());
    for (int c = 0; c < headers.size(); ++c)
        MSFlexGrid1->SetTextMatrix(0, c + 1, headers[c]);
    for (const QStringList& r : rows) {
        MSFlexGrid1->SetRows(MSFlexGrid1->rows() + 1);
        const int n = MSFlexGrid1->rows();
        for (int c = 0; c < r.size() && c < headers.size(); ++c)
            MSFlexGrid1->SetTextMatrix(n, c + 1, r[c]);
    }
    MSFlexGrid1->AutosizeCols(minWidth);
    MSFlexGrid1->SetRedraw(true);
}

void frmStorage::ShowDetail(Detail detail, const QString& name)
{
    if (detail == Detail::Tablespace)
        m_scriptTag = name;
    struct Read {
        QVector<QStringList> rows;
        int version = 10;
        StorageFetch::Binds binds;
    };
    auto read = std::make_shared<Read>();
    read->binds = m_binds;
    const bool hasTemp = m_hasTempFiles;
    RunOnSession(
        [read, detail, name, hasTemp](const OraDatabasePtr& db) {
            if (detail == Detail::RedoLogGroup) {
                StorageFetch::Bind(read->binds, QStringLiteral("gp"), name);
                read->version = GetRDBMSMajorVersion(db);
                read->rows = StorageFetch::Read(db, StorageDetails::Query(detail, hasTemp, read->version), -1, nullptr,
                                                read->binds);
            } else {
                StorageFetch::Bind(read->binds, QStringLiteral("name"), name);
                read->rows = StorageFetch::Record(db, StorageDetails::Query(detail, hasTemp), read->binds);
            }
        },
        [this, read, detail, name](const QString& failure) {
            m_binds = read->binds;
            if (detail == Detail::RedoLogGroup) {
                const QStringList headers = StorageDetails::RedoMemberColumns(read->version);
                FillBottom(headers, read->rows, 80);
                for (int c = 1; c <= 3; ++c)
                    MSFlexGrid1->SetColAlignment(c, 0);
                if (headers.size() == 4)
                    MSFlexGrid1->SetColAlignment(4, 1);
            } else {
                // a failed record leaves the grid empty
                FillBottom({QStringLiteral("NAME"), QStringLiteral("VALUE")},
                           failure.isEmpty() ? read->rows : QVector<QStringList>(), 100);
                MSFlexGrid1->SetColAlignment(1, 0);
                MSFlexGrid1->SetColAlignment(2, 0);
            }
            lbBottom->setText(StorageDetails::Caption(detail, name));
            if (!failure.isEmpty())
                ShowFailure(failure);
        });
}

QString frmStorage::GetDetailValue(const QString& field) const
{
    QVector<QStringList> rows;
    for (int r = 1; r <= MSFlexGrid1->rows(); ++r)
        rows.push_back({MSFlexGrid1->TextMatrix(r, 1), MSFlexGrid1->TextMatrix(r, 2)});
    return StorageDetails::DetailValue(rows, field);
}

void frmStorage::RowChange()
{
    if (m_filling || Busy() || MSFlexGrid2->rows() < 1)
        return;
    const QString caption = lbTop->text();
    SetScriptLabels(caption == QLatin1String("Tablespaces"));
    Detail detail;
    int column = 1;
    if (!StorageDetails::OfList(caption, detail, column))
        return;
    const QString name = MSFlexGrid2->TextMatrix(MSFlexGrid2->Row(), column);
    ShowDetail(detail, name);
    MarkTreeNode(caption, name);
}

void frmStorage::ShowTablespaceScript(const QString& name)
{
    // The version, the names and each one's DDL are one request.
    struct Read {
        QVector<QPair<QString, QString>> ddl;
        bool refused = false;
        StorageFetch::Binds binds;
    };
    auto read = std::make_shared<Read>();
    read->binds = m_binds;
    RunOnSession(
        [read, name](const OraDatabasePtr& db) {
            if (GetRDBMSMajorVersion(db) < 9) {
                read->refused = true;
                return;
            }
            QStringList names{name};
            if (name.isEmpty()) {
                names.clear();
                for (const QStringList& r : StorageFetch::Read(db, StorageDetails::ScriptTablespacesQuery()))
                    names << r.value(0);
            }
            for (const QString& n : names) {
                StorageFetch::Bind(read->binds, QStringLiteral("name"), n);
                read->ddl.push_back(
                    {n, CellOf(StorageFetch::Read(db, StorageDetails::ScriptDdlQuery(), 1, nullptr, read->binds), 0, 0)});
            }
        },
        [this, read](const QString& failure) {
            m_binds = read->binds;
            if (read->refused) {
                Dialogs::Get().MsgBox(StorageDetails::kScriptRefused, Mb::OKOnly, QString(), this);
                return;
            }
            if (!failure.isEmpty()) {
                ShowFailure(failure);
                return;
            }
            frmValue* v = frmValue::Get();
            v->ShowButtons(false);
            v->Text1->SetText(StorageDetails::ScriptText(read->ddl));
            ColorThemes::SetFormColor(v, ColorIndex, false);
            v->SetCaption(QStringLiteral("Tablespace Script"));
            v->show();
            v->raise();
        },
        kScript);
}

// ---- menus, toolbar and actions ---------------------------------------------------------

NodeState frmStorage::SelectedState() const
{
    NodeState s;
    s.status = GetDetailValue(QStringLiteral("STATUS"));
    s.logging = GetDetailValue(QStringLiteral("LOGGING"));
    s.bytes = GetDetailValue(QStringLiteral("BYTES"));
    s.autoextensible = GetDetailValue(QStringLiteral("AUTOEXTENSIBLE"));
    return s;
}

void frmStorage::BuildNodeMenu(PopupMenu& menu)
{
    menu.Clear();
    QTreeWidgetItem* node = Selected();
    if (!node)
        return;
    m_menuKind = KindOfKey(NodeKey(node));
    const QString heading = node->parent() ? node->parent()->text(0) : node->text(0);
    for (const MenuItem& item : NodeMenu(NodeKey(node), heading, SelectedState()))
        menu.AddItem(item.caption, QString(), int(item.action), 0, QIcon(), false, item.enabled);
    menu.Store(QStringLiteral("menu"));
}

void frmStorage::ShowNodeMenu(const QPoint& at)
{
    if (!m_treeMenu)
        m_treeMenu = new PopupMenu(this);
    BuildNodeMenu(*m_treeMenu);
    if (m_treeMenu->Count() == 0)
        return;
    const int chosen = m_treeMenu->ShowAt(at);
    if (chosen <= 0)
        return;
    if (PopupMenu::Item* item = m_treeMenu->ItemAt(chosen))
        RunNodeAction(Action(item->value));
}

void frmStorage::UpdateNodeToolbar()
{
    for (const ButtonDesign& b : ToolbarButtons()) {
        if (b.key != QLatin1String("refresh") && b.key != QLatin1String("filter") && b.key != QLatin1String("sep00"))
            tbBar->SetButtonVisible(b.key, false);
    }
    m_sep00->setVisible(false);
    const QString key = NodeKey(Selected());
    m_menuKind = KindOfKey(key);
    // Only the lists that take a name filter can be filtered.
    tbBar->Button(QStringLiteral("filter"))
        ->setEnabled(m_menuKind == Kind::Tablespace || m_menuKind == Kind::Datafile || m_menuKind == Kind::RollbackSegment);
    for (const ToolButton& b : NodeToolbar(key, SelectedState())) {
        if (b.key == QLatin1String("sep00")) {
            m_sep00->setVisible(true);
            continue;
        }
        QToolButton* button = tbBar->Button(b.key);
        if (!button)
            continue;
        button->setProperty("action", int(b.action));
        button->setProperty("Description", b.description);
        if (b.setTooltip)
            button->setToolTip(b.tooltip);
        tbBar->SetButtonVisible(b.key, true);
    }
}

Action frmStorage::ButtonAction(const QString& key) const
{
    QToolButton* button = tbBar->Button(key);
    if (!button || !tbBar->ButtonVisible(key))
        return Action::None;
    return Action(button->property("action").toInt());
}

bool frmStorage::ButtonVisible(const QString& key) const { return tbBar->ButtonVisible(key); }

void frmStorage::ClickButton(const QString& key)
{
    const Action a = ButtonAction(key);
    if (a != Action::None)
        RunNodeAction(a);
}

bool frmStorage::ListOfKind(Kind kind, List& list)
{
    switch (kind) {
    case Kind::Tablespace: list = List::Tablespaces; return true;
    case Kind::Datafile: list = List::Datafiles; return true;
    case Kind::RollbackSegment: list = List::RollbackSegments; return true;
    case Kind::RedoLog: list = List::RedoLogGroups; return true;
    case Kind::ArchiveLog: list = List::ArchiveLogs; return true;
    case Kind::None: break;
    }
    return false;
}

void frmStorage::RunNodeAction(Action action)
{
    if (Busy())
        return;
    QTreeWidgetItem* node = Selected();
    const QString name = node ? node->text(0) : QString();
    try {
        switch (action) {
        case Action::Refresh: {
            List list;
            const QString root = RootKeyOf(node);
            if (root == QLatin1String("cf")) {
                OpenControlfiles();
            } else if (StorageLists::FromRootKey(root, list)) {
                ReloadSubTree();
                LoadList(list);
            }
            return;
        }
        case Action::Filter: FilterAction(m_menuKind); return;
        case Action::Create: CreateObject(m_menuKind); return;
        case Action::AddDatafile: AddDataFile(); return;
        case Action::DropTablespace:
        case Action::Drop:
        case Action::Remove: {
            const QString type = DropType(m_menuKind, action);
            if (!type.isEmpty())
                DropStorageObject(type, name);
            return;
        }
        default: break;
        }
        const auto command =
            CommandFor(m_menuKind, action, name, SelectedIsTempFile(), GetDetailValue(QStringLiteral("BYTES")));
        if (command)
            ShowCommandDialog(*command);
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, QString(), this);
    }
}

void frmStorage::FilterAction(Kind kind)
{
    List list;
    const QString prompt = FilterPrompt(kind);
    if (prompt.isEmpty() || !ListOfKind(kind, list))
        return;
    bool ok = false;
    const QString answer = Dialogs::Get().InputBox(prompt, QStringLiteral("Storage"), QString(), &ok, this);
    if (!ok || answer.trimmed().isEmpty())
        return;
    txtFilter = answer;
    ReloadSubTree();
    txtFilter = answer;
    LoadList(list);
    txtFilter.clear();
}

void frmStorage::CreateObject(Kind kind)
{
    const char* dialog = kind == Kind::Tablespace        ? "frmCreateTablespace"
                         : kind == Kind::Datafile        ? "frmCreateDatafile"
                         : kind == Kind::RollbackSegment ? "frmCreateRollback"
                         : kind == Kind::RedoLog         ? "frmCreateRedo"
                                                         : nullptr;
    if (!dialog)
        return;
    MainWindowHost* host = MainWindowHost::Get();
    ObjectDialog* d = ObjectDialogs::Create(QString::fromLatin1(dialog));
    if (!host || !d) {
        delete d;
        Dialogs::Get().MsgBox(QStringLiteral("The Create dialogs are not part of this program."), Mb::OKOnly, QString(), this);
        return;
    }
    host->CreateDBObject(d, servername, username.toUpper(), password);
}

void frmStorage::DropStorageObject(const QString& type, const QString& name)
{
    DialogRequest r;
    r.session = oraSession;
    r.database = oraDatabase;
    r.servername = servername;
    r.username = username;
    r.password = password;
    r.objectType = type;
    r.names = name + u'\t';
    r.closeAfterRun = true;
    r.operation = QStringLiteral("DROP");
    r.allObjects = false;
    r.noLoad = true;
    r.colorIndex = ColorIndex;
    r.sessionWorker = &Worker();
    if (!DialogOpeners::Open(QStringLiteral("ShowDropObjects"), r))
        Dialogs::Get().MsgBox(QStringLiteral("The batch dialog is not part of this program."), Mb::OKOnly, QString(), this);
}

void frmStorage::AddDataFile()
{
    QTreeWidgetItem* node = Selected();
    if (!node)
        return;
    QPointer<frmCreateDatafile> d = new frmCreateDatafile(this);
    d->setWindowFlag(Qt::Window);
    try {
        d->sUser = username;
        d->oraSession = oraSession;
        d->oraDatabase = oraDatabase;
        d->SetCallersSession();
        d->InitObject({servername.toUpper(), username.toUpper()});
        // the new file can only go to this tablespace
        d->FixTablespace(node->text(0));
        DisplayRoutines::ApplyActiveFormColor(d);
        ModalWindow::Run(d);
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, d ? d->windowTitle() : QString(), this);
    }
    delete d.data();
}

void frmStorage::ShowCommandDialog(const Command& c)
{
    frmCommand d(this);
    d.setWindowFlag(Qt::Window);
    d.oraDatabase = oraDatabase;
    d.sessionWorker = &Worker();
    // the window is busy while the statement runs: it cannot close under the dialog
    d.runOnSession = [this](frmCommand::Work work, std::function<void(const QString&)> done) {
        RunOnSession(std::move(work), std::move(done));
    };
    d.msgsucc = kSucceeded;
    d.RunSQL = c.statement;
    d.lbMsg->setText(c.question);
    if (!c.caption.isEmpty())
        d.setWindowTitle(c.caption);
    d.tempFile = c.tempFile;
    d.SetObject(c.commandType, c.oValue, c.commandType == QLatin1String("AUTOEXTEND") ? QString() : c.oValue1, c.sizeUnit);
    d.ShowModal();
}

void frmStorage::ShowFailure(const QString& failure)
{
    Dialogs::Get().MsgBox(failure, Mb::OKOnly, QString(), this);
}

bool frmStorage::eventFilter(QObject* watched, QEvent* event)
{
    // each press starts a click of its own (a right press brings no click to pair it with)
    if (watched == TreeObject->viewport() && event->type() == QEvent::MouseButtonPress) {
        m_pressed = nullptr;
        // a right press chooses no node: the menu it opens is the selected node's
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
            return true;
    }
    if (watched == tbBar && event->type() == QEvent::MouseMove) {
        if (MainWindowHost* host = MainWindowHost::Get()) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            host->MouseMove(tbBar, p.x(), p.y());
        }
    }
    return ToolWindow::eventFilter(watched, event);
}
