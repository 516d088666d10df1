#include "objects/ucObjFm.h"

#include "common/BindParameters.h"
#include "common/FieldText.h"
#include "common/ImageLists.h"
#include "common/ObjectKinds.h"
#include "common/RecentLists.h"
#include "common/Versions.h"
#include "common/modProperties.h"
#include "objects/ObjectBrowserHost.h"
#include "objects/ObjectListFiles.h"
#include "objects/ObjectListModel.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraFields.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/ProgramFolder.h"
#include "platform/WaitCursor.h"
#include "platform/WorkerThread.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kSchemaTip = QStringLiteral("Enter full/partial schema name such as SYS or SYS%, and then press enter.");
const QStringList kTabKeys = {QStringLiteral("Objects"), QStringLiteral("Recent"), QStringLiteral("Search"),
                              QStringLiteral("Favorites")};

bool IsPattern(const QString& s)
{
    return s.contains(QLatin1Char('%')) || s.contains(QLatin1Char('?'));
}

QIcon ToolIcon(const QString& key)
{
    return IconRegistry::Instance().Icon(QStringLiteral("ilucObjToolbar"), key);
}

QIcon SchemaIcon(bool shared)
{
    return IconRegistry::Instance().Icon(QStringLiteral("imgSch"), shared ? 1 : 2);
}
} // namespace

ucObjFm::ucObjFm(QWidget* parent) : QWidget(parent), m_model(new ObjectListModel(this))
{
    ImageLists::Register();
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(this);
    root->addWidget(m_column);
    auto* col = new QVBoxLayout(m_column);
    col->setContentsMargins(2, 4, 2, 0);
    col->setSpacing(3);

    auto* kindRow = new QHBoxLayout;
    imgObjectType = new QLabel(m_column);
    imgObjectType->setFixedSize(18, 18);
    ucObjectType = new QComboBox(m_column);
    kindRow->addWidget(imgObjectType);
    kindRow->addWidget(ucObjectType, 1);
    col->addLayout(kindRow);
    imgObjectType->hide();
    ucObjectType->hide();

    auto* schemaRow = new QHBoxLayout;
    imgSchOpt = new QToolButton(m_column);
    imgSchOpt->setAutoRaise(true);
    imgSchOpt->setIcon(SchemaIcon(true));
    imgSchOpt->setToolTip(QStringLiteral("Shared Schema"));
    cmbSchemaN = new SchemaCombo(m_column);
    cmbSchemaN->setEditable(true);
    cmbSchemaN->setInsertPolicy(QComboBox::NoInsert);
    cmbSchemaN->setToolTip(kSchemaTip);
    cmbSchemaN->setMaxVisibleItems(32);
    schemaRow->addWidget(imgSchOpt);
    schemaRow->addWidget(cmbSchemaN, 1);
    col->addLayout(schemaRow);

    TBObj = new QToolBar(m_column);
    TBObj->setIconSize(QSize(16, 16));
    TBObj->setToolButtonStyle(Qt::ToolButtonIconOnly);
    col->addWidget(TBObj);

    tabObject = new QTabBar(m_column);
    tabObject->setExpanding(false);
    tabObject->setDrawBase(true);
    const QStringList captions = {QStringLiteral("All"), QStringLiteral("Recent"), QStringLiteral("Search"),
                                  QStringLiteral("Favorites")};
    for (int i = 0; i < 4; ++i) {
        tabObject->addTab(captions[i]);
        tabObject->setTabData(i, kTabKeys[i]);
    }
    col->addWidget(tabObject);

    cmbSearch = new QComboBox(m_column);
    cmbSearch->setEditable(true);
    cmbSearch->setInsertPolicy(QComboBox::NoInsert);
    cmbSearch->setToolTip(QStringLiteral("Object name or LIKE pattern, then press enter"));
    cmbSearch->hide();
    col->addWidget(cmbSearch);

    lvObjects = new QTreeView(m_column);
    lvObjects->setModel(m_model);
    lvObjects->setRootIsDecorated(false);
    lvObjects->setUniformRowHeights(true);
    lvObjects->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvObjects->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvObjects->setIconSize(QSize(13, 13));
    lvObjects->header()->hide();
    lvObjects->header()->setStretchLastSection(true);
    col->addWidget(lvObjects, 1);

    connect(tabObject, &QTabBar::currentChanged, this, [this] { OnTabSwitch(); });
    connect(cmbSchemaN, &SchemaCombo::aboutToDrop, this, [this] { OnSchemaDrop(); });
    connect(cmbSchemaN, qOverload<int>(&QComboBox::activated), this, [this] { OnSchemaPicked(); });
    connect(imgSchOpt, &QToolButton::clicked, this, [this] { ToggleShareSchema(); });
    connect(ucObjectType, qOverload<int>(&QComboBox::activated), this, [this](int p) { KindSelectorChanged(p); });
    connect(lvObjects->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateDesc(); });
    connect(lvObjects, &QTreeView::clicked, this, [this] { OnRowActivated(); });
    cmbSchemaN->lineEdit()->installEventFilter(this);
    cmbSearch->lineEdit()->installEventFilter(this);
}

ucObjFm::~ucObjFm() = default;

// --- set-up -----------------------------------------------------------------------------------------

void ucObjFm::InitObjects(int kindIndex)
{
    isInitObjects = true;
    CreateDetailList();
    m_shareTag = QStringLiteral("0");
    imgSchOpt->setIcon(SchemaIcon(true));
    m_kind = kindIndex;
    BuildToolbar();
    FillKindSelector();
    if (gShowSelectorOnly) {
        imgSchOpt->setCursor(Qt::ArrowCursor);
        ucObjectType->show();
        imgObjectType->show();
    } else {
        ucObjectType->hide();
        imgObjectType->hide();
        // Detail panels join this layout once their classes exist; until then the list
        // column takes the whole panel.
    }
    cmbSchemaN->clear();
    cmbSchemaN->setEditText(username);
    SetListFileNames();
    bool ok = false;
    int tab = GetOrSaveProp(QStringLiteral("LastObjTab%1").arg(m_kind), QStringLiteral("1")).toInt(&ok);
    if (!ok || tab < 1 || tab > 4)
        tab = 1;
    isInitObjects = false;
    SelectTab(tab);
}

void ucObjFm::CreateDetailList()
{
    if (!gShowSelectorOnly || ListView2)
        return;
    WaitCursor wait;
    auto* layout = static_cast<QVBoxLayout*>(m_column->layout());
    layout->removeWidget(lvObjects);
    m_fieldSplit = new QSplitter(Qt::Vertical, m_column);
    m_fieldSplit->setHandleWidth(5);
    m_fieldSplit->addWidget(lvObjects);
    ListView2 = new QTreeWidget(m_fieldSplit);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setHeaderLabels({QStringLiteral("TABLE")});
    ListView2->header()->hide();
    ListView2->setRootIsDecorated(false);
    ListView2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_fieldSplit->addWidget(ListView2);
    m_fieldSplit->setStretchFactor(0, 2);
    m_fieldSplit->setStretchFactor(1, 1);
    layout->addWidget(m_fieldSplit, 1);
    ListView2->setVisible(gShowDetail && m_kind != 12);
}

void ucObjFm::BuildToolbar()
{
    TBObj->clear();
    m_refresh = TBObj->addAction(ToolIcon(QStringLiteral("REFRESH")), QString());
    m_refresh->setToolTip(QStringLiteral("Refresh list"));
    connect(m_refresh, &QAction::triggered, this, [this] { RunToolbarCommand(QStringLiteral("Refresh")); });
    m_filter = TBObj->addAction(ToolIcon(QStringLiteral("FILTER")), QString());
    m_filter->setToolTip(QStringLiteral("Filter list"));
    connect(m_filter, &QAction::triggered, this, [this] { RunToolbarCommand(QStringLiteral("Filter")); });
    // The filter dialog is not part of the program yet; its button stays out of sight.
    m_filter->setVisible(false);
    m_field = nullptr;
    if (gShowSelectorOnly && gParentType != QLatin1String("OBJWIN")) {
        m_field = TBObj->addAction(ToolIcon(QStringLiteral("FIELD")), QString());
        m_field->setToolTip(QStringLiteral("Show details"));
        m_field->setCheckable(true);
        m_field->setChecked(gShowDetail);
        connect(m_field, &QAction::toggled, this, [this](bool on) {
            gShowDetail = on;
            if (ListView2)
                ListView2->setVisible(on && m_kind != 12);
        });
    }
    TBObj->addSeparator();
    m_favadd = TBObj->addAction(ToolIcon(QStringLiteral("FAVADD")), QString());
    m_favadd->setToolTip(QStringLiteral("Add to Favorites"));
    connect(m_favadd, &QAction::triggered, this, [this] { RunToolbarCommand(QStringLiteral("favadd")); });
}

void ucObjFm::FillKindSelector()
{
    QStringList kinds;
    QString setting;
    if (gParentType == QLatin1String("SQLWIN")) {
        kinds = {"TABLE", "VIEW", "PROCEDURE", "FUNCTION", "PACKAGE", "SYNONYM"};
        setting = QStringLiteral("SelectorSQLDef");
    } else if (gParentType == QLatin1String("PROWIN")) {
        kinds = {"FUNCTION", "PROCEDURE", "PACKAGE", "TRIGGER", "TYPE", "VIEW"};
        setting = QStringLiteral("SelectorPRODef");
    } else if (gParentType == QLatin1String("DEBWIN")) {
        kinds = {"FUNCTION", "PROCEDURE", "PACKAGE"};
        setting = QStringLiteral("SelectorDEBDef");
    } else {
        return;
    }
    ucObjectType->clear();
    for (const QString& k : kinds)
        ucObjectType->addItem(IconRegistry::Instance().Icon(QStringLiteral("ilucObjLv"), k), k);
    bool ok = false;
    const int pos = GetOrSaveProp(setting, QStringLiteral("0")).toInt(&ok);
    // A stored position outside the list leaves the chooser empty and the host's kind in force.
    if (ok && pos >= 0 && pos < kinds.size()) {
        ucObjectType->setCurrentIndex(pos);
        KindSelectorChanged(pos);
    } else {
        ucObjectType->setCurrentIndex(-1);
    }
}

void ucObjFm::KindSelectorChanged(int position)
{
    const QString setting = gParentType == QLatin1String("SQLWIN")   ? QStringLiteral("SelectorSQLDef")
                            : gParentType == QLatin1String("PROWIN") ? QStringLiteral("SelectorPRODef")
                                                                      : QStringLiteral("SelectorDEBDef");
    GetOrSaveProp(setting, QString::number(position), true);
    const QString word = ucObjectType->itemText(position);
    imgObjectType->setPixmap(IconRegistry::Instance().Icon(QStringLiteral("ilucObjLv"), word).pixmap(16, 16));
    const int kind = GetObjectTypeIndex(word);
    if (kind < 0)
        return;
    m_kind = kind;
    SetListFileNames();
    // The search history is the new kind's.
    m_searchLoaded = false;
    BuildToolbar();
    if (ListView2)
        ListView2->setVisible(gShowDetail && m_kind != 12);
    if (!isInitObjects)
        OnTabSwitch();
}

void ucObjFm::SetDynaset(const OraDatabasePtr& db, const OraSessionPtr& session, const QString& user, const QString& pass)
{
    oraDatabase = db;
    oraSession = session;
    username = user;
    password = pass;
    Reset();
    m_model->Clear();
    if (ListView2)
        ListView2->clear();
    cmbSchemaN->clear();
    cmbSchemaN->setEditText(user);
}

void ucObjFm::Reset()
{
    // Detail panels take the new connection here once they exist.
}

QList<QWidget*> ucObjFm::GetControls() const
{
    return findChildren<QWidget*>();
}

void ucObjFm::SetMyDragMode(bool on)
{
    lvObjects->setDragEnabled(on);
    if (ListView2)
        ListView2->setDragEnabled(on);
}

int ucObjFm::OLEDropMode() const
{
    return lvObjects->acceptDrops() ? 1 : 0;
}

void ucObjFm::SetOLEDropMode(int mode)
{
    lvObjects->setAcceptDrops(mode != 0);
    if (ListView2)
        ListView2->setAcceptDrops(mode != 0);
}

// --- worker -----------------------------------------------------------------------------------------

WorkerThread& ucObjFm::Worker()
{
    if (gParent)
        return gParent->SessionWorker();
    if (!m_ownWorker)
        m_ownWorker = std::make_unique<WorkerThread>();
    return *m_ownWorker;
}

bool ucObjFm::RunOnWorker(const std::function<void()>& work)
{
    WorkerThread& w = Worker();
    if (w.IsRunning())
        return false;
    return w.Run(work);
}

int ucObjFm::MajorVersion()
{
    if (m_versionFor != oraDatabase) {
        m_versionFor = oraDatabase;
        m_version = GetRDBMSMajorVersion(oraDatabase);
    }
    return m_version;
}

int ucObjFm::GetKindIcon(int kindIndex)
{
    return ObjectListRow::GetKindIcon(kindIndex);
}

// --- the object list --------------------------------------------------------------------------------

void ucObjFm::LoadObjectList(int kindIndex)
{
    const OraDatabasePtr db = oraDatabase;
    if (!db || m_loading || Worker().IsRunning())
        return;
    WaitCursor wait;
    const QString schema = cmbSchemaN->currentText();
    sUser = schema;
    ObjectListQuery::Request req;
    req.kind = kindIndex;
    req.majorVersion = MajorVersion();
    req.selectorLayout = gShowSelectorOnly;
    req.schema = schema;
    req.filterOp = sFilterOp;
    req.filterText = sFilterText;
    // No synonym type filter yet: every target type is listed.
    req.synonymTypes = QStringLiteral("%");
    const ObjectListQuery q = ObjectListQuery::Compose(req);

    QVector<ObjectListRow> rows;
    QString failure;
    bool failed = false;
    try {
        for (const auto& b : q.binds)
            RebindParameter(db, b.first, OraValue(b.second), 1);
    } catch (const OraError& e) {
        MsgBox(e.Description());
        return;
    }
    m_loading = true;
    tabObject->setEnabled(false);
    if (gParent)
        gParent->Executing(true);
    db->LastServerErrReset();
    const bool ran = RunOnWorker([&] {
        try {
            OraDynasetPtr dyn = db->CreateDynaset(q.sql, 0);
            const int cols = dyn->Fields().Count();
            while (!dyn->IsEOF()) {
                QStringList values;
                for (int c = 0; c < cols && c < 5; ++c)
                    values << GetFieldText(*dyn, c);
                rows.push_back(ObjectListRow::Map(kindIndex, values));
                dyn->MoveNext();
            }
            sqldynaset = dyn;
        } catch (const OraError& e) {
            failed = true;
            failure = e.Description();
        } catch (const std::exception& e) {
            failed = true;
            failure = QString::fromLocal8Bit(e.what());
        }
    });
    // The name condition and the type binds live for this one load.
    for (const auto& b : q.binds)
        if (b.first != QLatin1String("owner") && b.first != QLatin1String("object_type"))
            db->Parameters().Remove(b.first);
    m_loading = false;
    tabObject->setEnabled(true);
    if (gParent)
        gParent->Executing(false);
    if (!ran)
        return;
    if (failed) {
        const QString server = db->LastServerErrText();
        MsgBox(server.isEmpty() ? failure : server);
        return;
    }
    m_model->SetRows(std::move(rows));
    if (m_model->rowCount() > 0)
        lvObjects->setCurrentIndex(m_model->index(0, 0));
    UpdateDesc();
}

void ucObjFm::LoadUserN(QComboBox* cmbS, const QString& cUser, int kindIndex)
{
    Q_UNUSED(kindIndex);
    const OraDatabasePtr db = oraDatabase;
    if (!cmbS || !db || m_loading || Worker().IsRunning())
        return;
    WaitCursor wait;
    const QString text = cmbS->currentText();
    const bool pattern = IsPattern(text);
    QString sql = QStringLiteral("select username from all_users order by 1");
    if (pattern) {
        sql = QStringLiteral("select username from all_users where username like :schema_pattern order by 1");
        try {
            RebindParameter(db, QStringLiteral("schema_pattern"), OraValue(text), 1);
        } catch (const OraError&) {
            return;
        }
    }
    QStringList names;
    QString failure;
    m_loading = true;
    const bool ran = RunOnWorker([&] {
        try {
            OraDynasetPtr dyn = db->CreateDynaset(sql, 0);
            while (!dyn->IsEOF()) {
                names << GetFieldText(*dyn, 0);
                dyn->MoveNext();
            }
        } catch (const OraError& e) {
            failure = e.Description();
        }
    });
    m_loading = false;
    if (pattern)
        db->Parameters().Remove(QStringLiteral("schema_pattern"));
    if (!ran || !failure.isEmpty())
        return; // the schema box's handlers go on without the list
    cmbS->clear();
    if (gParentType != QLatin1String("DEBWIN") && gParentType != QLatin1String("PROWIN"))
        cmbS->addItem(QStringLiteral("PUBLIC"));
    cmbS->addItems(names);
    if (!pattern)
        cmbS->setEditText(cUser.isEmpty() ? username : cUser);
}

void ucObjFm::FillFromScratch(QTreeWidget& scratch, bool sorted)
{
    QVector<ObjectListRow> rows;
    rows.reserve(scratch.topLevelItemCount());
    const int icon = GetKindIcon(m_kind);
    for (int i = 0; i < scratch.topLevelItemCount(); ++i) {
        ObjectListRow r;
        r.name = scratch.topLevelItem(i)->text(0);
        r.icon = icon;
        rows.push_back(r);
    }
    m_model->SetRows(std::move(rows), sorted);
    if (m_model->rowCount() > 0)
        lvObjects->setCurrentIndex(m_model->index(0, 0));
    UpdateDesc();
}

void ucObjFm::LoadRecentList()
{
    WaitCursor wait;
    QTreeWidget scratch;
    RecentLists::LoadRecentListView(m_recentFile, &scratch, true, GetKindIcon(m_kind));
    FillFromScratch(scratch, false);
}

void ucObjFm::LoadFavoritesList()
{
    WaitCursor wait;
    QTreeWidget scratch;
    RecentLists::LoadListViewFromFile(m_favoriteFile, &scratch, GetKindIcon(m_kind));
    // Sorted for this tab only: the other tabs keep their own order.
    FillFromScratch(scratch, true);
}

void ucObjFm::ClearObjectList()
{
    m_model->Clear();
    UpdateDesc();
}

QStringList ucObjFm::SelectedNames() const
{
    QStringList names;
    QModelIndexList rows = lvObjects->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& i : rows)
        names << m_model->Row(i.row()).name;
    return names;
}

void ucObjFm::SearchByName()
{
    const QString text = cmbSearch->currentText();
    if (text.isEmpty()) {
        MsgBox(QStringLiteral("Please enter search text."));
        cmbSearch->setFocus();
        return;
    }
    RecentLists::AddComboRecentItem(m_searchFile, cmbSearch, text, 30);
    sFilterOp = QStringLiteral("LIKE");
    sFilterText = text;
    LoadObjectList(m_kind);
    sFilterOp.clear();
    sFilterText.clear();
}

void ucObjFm::AddToFavorites()
{
    if (m_model->rowCount() == 0)
        return;
    QStringList shown;
    int count = 0;
    {
        WaitCursor wait;
        for (const QString& name : SelectedNames()) {
            RecentLists::AppendLineIfMissing(m_favoriteFile, name);
            ++count;
            if (count <= 10)
                shown << name;
        }
    }
    if (shown.isEmpty())
        return;
    QString list = shown.join(QStringLiteral(", "));
    if (count > 10)
        list += QStringLiteral(", ...");
    MsgBox(QStringLiteral("Items (") + list + QStringLiteral(") are added to Favorites."));
}

void ucObjFm::RemoveFromFavorites()
{
    if (m_model->rowCount() == 0)
        return;
    {
        WaitCursor wait;
        for (const QString& name : SelectedNames())
            RecentLists::RemoveLineFromFile(m_favoriteFile, name);
    }
    LoadFavoritesList();
}

// --- schema -------------------------------------------------------------------------------------------

void ucObjFm::ToggleShareSchema()
{
    if (gShowSelectorOnly)
        return;
    const bool nowShared = m_shareTag != QLatin1String("0");
    m_shareTag = nowShared ? QStringLiteral("0") : QStringLiteral("1");
    imgSchOpt->setIcon(SchemaIcon(nowShared));
    imgSchOpt->setToolTip(nowShared ? QStringLiteral("Shared Schema") : QStringLiteral("Standalone Schema"));
}

void ucObjFm::ChangeSchemaTo(const QString& pUser)
{
    if (pUser.isEmpty() || pUser == cmbSchemaN->currentText())
        return;
    cmbSchemaN->setEditText(pUser);
    SchemaChanged(false);
}

void ucObjFm::SchemaChanged(bool notifyHost)
{
    SetListFileNames();
    m_searchLoaded = false;
    OnTabSwitch();
    sUser = cmbSchemaN->currentText();
    if (gShowSelectorOnly)
        return;
    if (m_shareTag == QLatin1String("0") && notifyHost && gParent)
        gParent->ChangeSchemaTo(m_kind);
}

void ucObjFm::FilterSchemaList()
{
    if (IsPattern(cmbSchemaN->currentText()))
        LoadUserN(cmbSchemaN, QString(), m_kind);
}

void ucObjFm::SetListFileNames()
{
    const QString folder = ProgramFolder::Path();
    QDir(folder).mkpath(QStringLiteral("RecentObjects"));
    const QString schema = cmbSchemaN->currentText();
    m_recentFile = ObjectListFiles::Path(folder, m_kind, schema, QStringLiteral(".rct"));
    m_searchFile = ObjectListFiles::Path(folder, m_kind, schema, QStringLiteral(".srh"));
    m_favoriteFile = ObjectListFiles::Path(folder, m_kind, schema, QStringLiteral(".fav"));
}

QString ucObjFm::StatusText() const
{
    const QString word = GetObjectTypeName(m_kind);
    const QModelIndex cur = lvObjects->currentIndex();
    if (m_model->rowCount() == 0 || !cur.isValid())
        return word;
    const ObjectListRow& r = m_model->Row(cur.row());
    QString text = word + QStringLiteral(" - ") + r.name + QStringLiteral("    ");
    const QStringList dates = r.tag.split(QLatin1Char('\t'));
    if (!r.tag.isEmpty() && (!dates.value(0).isEmpty() || !dates.value(1).isEmpty()))
        text += QStringLiteral("Created: ") + dates.value(0) + QStringLiteral("   ") + QStringLiteral("Last DDL: ")
                + dates.value(1);
    return text;
}

void ucObjFm::UpdateDesc()
{
    if (gParent)
        gParent->SetKindTitle(m_kind, StatusText());
}

// --- tabs, keys, commands ------------------------------------------------------------------------------

void ucObjFm::SelectTab(int position)
{
    if (position < 1 || position > 4)
        return;
    if (tabObject->currentIndex() == position - 1) {
        OnTabSwitch();
    } else {
        tabObject->setCurrentIndex(position - 1); // runs the switch
    }
}

QString ucObjFm::SelectedTabKey() const
{
    return tabObject->tabData(tabObject->currentIndex()).toString();
}

void ucObjFm::OnTabSwitch()
{
    const QString key = SelectedTabKey();
    cmbSearch->setVisible(key == QLatin1String("Search"));
    if (isInitObjects)
        return;
    if (m_filter)
        m_filter->setEnabled(key != QLatin1String("Recent") && key != QLatin1String("Favorites"));
    const bool favorites = key == QLatin1String("Favorites");
    if (m_favadd) {
        m_favadd->setToolTip(favorites ? QStringLiteral("Remove from Favorites") : QStringLiteral("Add to Favorites"));
        m_favadd->setIcon(ToolIcon(favorites ? QStringLiteral("FAVDEL") : QStringLiteral("FAVADD")));
    }
    if (key == QLatin1String("Objects")) {
        lvObjects->header()->hide();
        LoadObjectList(m_kind);
    } else if (key == QLatin1String("Recent")) {
        lvObjects->header()->show();
        m_model->SetHeader(QStringLiteral("Recent Objects"));
        LoadRecentList();
    } else if (favorites) {
        lvObjects->header()->hide();
        m_model->SetHeader(QStringLiteral("Favorites"));
        LoadFavoritesList();
    } else if (key == QLatin1String("Search")) {
        lvObjects->header()->hide();
        ClearObjectList();
        if (!m_searchLoaded) {
            RecentLists::LoadComboFromFile(m_searchFile, cmbSearch, 30);
            m_searchLoaded = true;
        }
        cmbSearch->lineEdit()->selectAll();
        cmbSearch->setFocus();
    }
    if (ListView2)
        ListView2->clear();
    GetOrSaveProp(QStringLiteral("LastObjTab%1").arg(m_kind), QString::number(tabObject->currentIndex() + 1), true);
}

void ucObjFm::RunToolbarCommand(const QString& key)
{
    bool cancel = false;
    emit ButtonAction(key, &cancel);
    if (cancel)
        return;
    const QString tab = SelectedTabKey();
    if (key == QLatin1String("Refresh")) {
        if (tab == QLatin1String("Objects"))
            LoadObjectList(m_kind);
        else if (tab == QLatin1String("Recent"))
            LoadRecentList();
        else if (tab == QLatin1String("Search"))
            SearchByName();
        else if (tab == QLatin1String("Favorites"))
            LoadFavoritesList();
    } else if (key == QLatin1String("favadd")) {
        if (tab == QLatin1String("Favorites"))
            RemoveFromFavorites();
        else
            AddToFavorites();
    }
}

void ucObjFm::LvOpen() {}
void ucObjFm::LvClose() {}
void ucObjFm::OpenObjects() {}

void ucObjFm::OnSchemaEnter()
{
    if (!IsPattern(cmbSchemaN->currentText())) {
        SchemaChanged(true);
        return;
    }
    FilterSchemaList();
    cmbSchemaN->QComboBox::showPopup();
}

void ucObjFm::OnSchemaPicked()
{
    if (IsPattern(cmbSchemaN->currentText())) {
        LoadUserN(cmbSchemaN, QString(), m_kind);
        cmbSchemaN->raise();
        cmbSchemaN->setFocus();
    } else {
        SchemaChanged(true);
    }
    cmbSchemaN->setToolTip(kSchemaTip);
}

void ucObjFm::OnSchemaDrop()
{
    if (IsPattern(cmbSchemaN->currentText()) || cmbSchemaN->count() == 0)
        LoadUserN(cmbSchemaN, QString(), m_kind);
}

void ucObjFm::OnRowActivated()
{
    const QModelIndex cur = lvObjects->currentIndex();
    if (!cur.isValid())
        return;
    sObject = m_model->Row(cur.row()).name;
    UpdateDesc();
    // "EMP" and "Emp" are two quoted objects, each with its own entry.
    RecentLists::AddRecentObjectEntry(m_recentFile, sObject, GetObjectTypeName(m_kind), Qt::CaseSensitive);
}

bool ucObjFm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (watched == cmbSchemaN->lineEdit()) {
                OnSchemaEnter();
                return true;
            }
            if (watched == cmbSearch->lineEdit()) {
                SearchByName();
                return false;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
