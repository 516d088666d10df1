#include "schema/tools/frmRecycle.h"

#include "common/ColorThemes.h"
#include "common/ImageLists.h"
#include "common/DialogOpeners.h"
#include "common/ListViewSortIcon.h"
#include "common/Versions.h"
#include "controls/shared/KeyedToolbar.h"
#include "ora/OraDatabase.h"
#include "objects/PanelFetch.h"
#include "objects/PanelQuery.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "schema/tools/SortListView.h"
#include "schema/tools/SortableListItem.h"

#include <memory>

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
struct Column {
    const char* header;
    int type; // SortListView data type
    int width; // twips
};
const Column kUser[] = {{"Name", 0, 2000},         {"Type", 0, 1500},       {"Create Time", 2, 2000},
                        {"Drop Time", 2, 2000},    {"Size(Blocks)", 1, 1500}, {"Can Undrop", 0, 1500},
                        {"Can Purge", 0, 1500},    {"Base Object", 0, 2000}, {"Recycle Name", 0, 5000}};
const Column kDba[] = {{"Owner", 0, 2000},      {"Name", 0, 2000},       {"Type", 0, 1500},
                       {"Create Time", 2, 2000}, {"Drop Time", 2, 2000},  {"Size(Blocks)", 1, 1500},
                       {"Tablespace", 0, 2000},  {"Can Undrop", 0, 1500}, {"Can Purge", 0, 1500},
                       {"Base Object", 0, 2000}, {"Recycle Name", 0, 5000}};

QTreeWidget* MakeList(QWidget* parent, const QString& name, const Column* columns, int count)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setAllColumnsShowFocus(true);
    list->setAlternatingRowColors(true);
    QStringList headers;
    for (int i = 0; i < count; ++i)
        headers << QString::fromLatin1(columns[i].header);
    list->setHeaderLabels(headers);
    list->header()->setSectionsClickable(true);
    list->header()->setSortIndicatorShown(false);
    for (int i = 0; i < count; ++i)
        list->setColumnWidth(i, Twips::ToPixelsX(columns[i].width));
    return list;
}

const Column* ColumnsOf(int tab) { return tab == 0 ? kUser : kDba; }
int CountOf(int tab) { return tab == 0 ? int(std::size(kUser)) : int(std::size(kDba)); }
} // namespace

frmRecycle::frmRecycle(QWidget* parent) : ToolWindow(QStringLiteral("Recycle Bin"), parent)
{
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    Toolbar2 = new KeyedToolbar(this);
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    Toolbar2->AddButton(QStringLiteral("refresh"), ImageLists::Icon(QStringLiteral("REFRESH")), QStringLiteral("Refresh"));
    Toolbar2->AddButton(QStringLiteral("reinstate"), ImageLists::Icon(QStringLiteral("UNDO")), QStringLiteral("Reinstate Table"));
    Toolbar2->AddButton(QStringLiteral("drop"), ImageLists::Icon(QStringLiteral("DELOBJ")), QStringLiteral("Drop Permanently "));
    Toolbar2->AddButton(QStringLiteral("purge"), ImageLists::Icon(QStringLiteral("PURGE")), QStringLiteral("Purge the Bin"));
    lbSearch = new QLabel(QStringLiteral("Object name contains:"), this);
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setMinimumWidth(Twips::ToPixelsX(2400));
    Toolbar1 = new KeyedToolbar(this);
    Toolbar1->AddButton(QStringLiteral("search"), ImageLists::Icon(QStringLiteral("SEARCH")), QStringLiteral("Search"));
    top->addWidget(Toolbar2);
    top->addStretch(1);
    top->addWidget(lbSearch);
    top->addWidget(txtSearch);
    top->addWidget(Toolbar1);

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->addTab(QStringLiteral("User Recycle Bin"));
    TabStrip1->addTab(QStringLiteral("DBA Recycle Bin"));
    TabStrip1->setDrawBase(false);
    TabStrip1->setExpanding(false);
    ListView1 = MakeList(this, QStringLiteral("ListView1"), kUser, CountOf(0));
    ListView2 = MakeList(this, QStringLiteral("ListView2"), kDba, CountOf(1));
    ListView2->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 3, 4, 4);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(TabStrip1);
    layout->addWidget(ListView1, 1);
    layout->addWidget(ListView2, 1);

    SetWorkingControls({Toolbar1, Toolbar2, TabStrip1, ListView1, ListView2, txtSearch});
    connect(Toolbar1, &KeyedToolbar::ButtonClick, this, &frmRecycle::ToolbarClick);
    connect(Toolbar2, &KeyedToolbar::ButtonClick, this, &frmRecycle::ToolbarClick);
    connect(txtSearch, &QLineEdit::returnPressed, this, [this] { ToolbarClick(QStringLiteral("search")); });
    // a click, the wheel or the arrow keys: the list shown is the one the actions take
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            TabClick(index);
    });
    for (QTreeWidget* list : {ListView1, ListView2})
        connect(list->header(), &QHeaderView::sectionClicked, this, [this](int section) { ColumnClick(section + 1); });
    ColorThemes::ApplyFormColor(this);
}

void frmRecycle::LoadParameter() { ShowSelectedTab(); }

QTreeWidget* frmRecycle::VisibleList() const { return TabStrip1->currentIndex() == 1 ? ListView2 : ListView1; }

void frmRecycle::ShowSelectedTab()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int tab = TabStrip1->currentIndex() == 1 ? 1 : 0;
    if (!m_loaded[tab]) {
        LoadList(tab);
        m_loaded[tab] = true;
    }
    ListView1->setVisible(tab == 0);
    ListView2->setVisible(tab == 1);
    QApplication::restoreOverrideCursor();
}

void frmRecycle::LoadList(int tab)
{
    // the version first, then the list; each comes back by itself
    auto major = std::make_shared<int>(0);
    const QString filter = m_filter;
    RunOnSession([major](const OraDatabasePtr& db) { *major = GetRDBMSMajorVersion(db); },
                 [this, tab, major, filter](const QString&) { ReadList(tab, *major, filter); });
}

void frmRecycle::ReadList(int tab, int major, const QString& filter)
{
    if (!RecycleBinStatements::Available(major)) {
        Dialogs::Get().MsgBox(RecycleBinStatements::TooOldText(), Mb::OKOnly, QString(), this);
        return;
    }
    // The pattern travels with the call: the shared bind list may change meanwhile.
    const PanelQuery query{tab == 0 ? RecycleBinStatements::UserQuery() : RecycleBinStatements::DbaQuery(),
                           {{RecycleBinStatements::PatternBind(), RecycleBinStatements::Pattern(filter)}}};
    Fetch(query, [this, tab](const QString& failure, const PanelFetch& read) { FillList(tab, failure, read.rows); });
}

void frmRecycle::FillList(int tab, const QString& failure, const QVector<QStringList>& rows)
{
    QTreeWidget* list = List(tab);
    if (!failure.isEmpty() && rows.isEmpty()) {
        // The query itself failed: the list keeps what it showed.
        Say(failure);
        return;
    }
    list->clear();
    const Column* columns = ColumnsOf(tab);
    const int typeField = tab == 0 ? 1 : 2;
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    QHash<QString, QIcon> icons;
    for (const QStringList& row : rows) {
        auto* item = new SortableListItem(row);
        const QString key = RecycleBinStatements::IconKey(row.value(typeField));
        auto icon = icons.find(key);
        if (icon == icons.end())
            icon = icons.insert(key, ImageLists::Icon(key));
        item->setIcon(0, *icon);
        items.append(item);
    }
    list->addTopLevelItems(items);
    // The widths of the layout, wider where a column's texts need it.
    for (int i = 0; i < CountOf(tab); ++i) {
        list->resizeColumnToContents(i);
        list->setColumnWidth(i, qMax(Twips::ToPixelsX(columns[i].width), list->columnWidth(i) + 8));
    }
    if (!failure.isEmpty())
        Say(failure);
}

void frmRecycle::ToolbarClick(const QString& key)
{
    const int tab = TabStrip1->currentIndex() == 1 ? 1 : 0;
    if (key == QLatin1String("search")) {
        m_loaded[tab] = false;
        m_filter = txtSearch->text().trimmed();
        ShowSelectedTab();
        m_filter.clear();
    } else if (key == QLatin1String("refresh")) {
        m_loaded[tab] = false;
        ShowSelectedTab();
    } else if (key == QLatin1String("reinstate")) {
        Ask(RecycleBinStatements::Reinstate(SelectedRows(), tab == 1));
    } else if (key == QLatin1String("drop")) {
        Ask(RecycleBinStatements::DropPermanently(SelectedRows(), tab == 1));
    } else if (key == QLatin1String("purge")) {
        Ask(RecycleBinStatements::PurgeBin(tab == 1));
    }
}

QVector<RecycleBinStatements::Row> frmRecycle::SelectedRows() const
{
    QVector<RecycleBinStatements::Row> rows;
    const bool dba = TabStrip1->currentIndex() == 1;
    QTreeWidget* list = VisibleList();
    const int last = CountOf(dba ? 1 : 0) - 1;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        if (!item->isSelected())
            continue;
        RecycleBinStatements::Row r;
        r.owner = dba ? item->text(0) : QString();
        r.name = item->text(dba ? 1 : 0);
        r.type = item->text(dba ? 2 : 1);
        r.recycleName = item->text(last);
        rows.append(r);
    }
    return rows;
}

void frmRecycle::Ask(const RecycleBinStatements::Request& request)
{
    if (request.statements.isEmpty())
        return;
    DialogOpeners::ExecuteRequest r;
    r.database = oraDatabase;
    r.statement = request.statements;
    r.question = request.question;
    r.sessionWorker = &Worker();
    DialogOpeners::ShowExecuteDialog(r);
}

void frmRecycle::TabClick(int index)
{
    Q_UNUSED(index);
    txtSearch->clear();
    ShowSelectedTab();
}

void frmRecycle::ColumnClick(int column)
{
    const bool dba = TabStrip1->currentIndex() == 1;
    const int tab = dba ? 1 : 0;
    if (column < 1 || column > CountOf(tab))
        return;
    QTreeWidget* list = List(tab);
    bool& descending = m_descending[(dba ? 20 : 0) + column];
    ListViewSort sort;
    sort.sortKey = column - 1;
    sort.sortOrder = descending ? 1 : 0;
    sort.sorted = true;
    ShowListViewSortIcon(list, sort);
    SortListView::Sort(list, column, ColumnsOf(tab)[column - 1].type, !descending);
    descending = !descending;
}
