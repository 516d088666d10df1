#include "objects/ucObjFm.h"

#include "common/BindParameters.h"
#include "common/ColorThemes.h"
#include "common/Clipboard.h"
#include "common/DialogOpeners.h"
#include "common/FieldText.h"
#include "common/ImageLists.h"
#include "common/MainWindowHost.h"
#include "common/ObjectKinds.h"
#include "common/RecentLists.h"
#include "common/Versions.h"
#include "common/frmYesNo.h"
#include "common/modProperties.h"
#include "objects/ArgumentLookup.h"
#include "objects/BrowserSplitter.h"
#include "objects/DetailPanel.h"
#include "objects/DetailPanelFactory.h"
#include "objects/FieldList.h"
#include "objects/ObjectBrowserHost.h"
#include "objects/ObjectCommands.h"
#include "objects/ObjectListEvents.h"
#include "objects/ObjectListFiles.h"
#include "objects/ObjectListModel.h"
#include "objects/ObjectMenuLayout.h"
#include "objects/ObjectToolbarLayout.h"
#include "objects/SelectionSnapshot.h"
#include "objects/ucSynType.h"
#include "ora/OraCall.h"
#include "ora/OraCallMutex.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraFields.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/InputHold.h"
#include "platform/PopupMenu.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "platform/WorkerThread.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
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

QString SelectorSetting(const QString& host)
{
    if (host == QLatin1String("SQLWIN"))
        return QStringLiteral("SelectorSQLDef");
    if (host == QLatin1String("PROWIN"))
        return QStringLiteral("SelectorPRODef");
    if (host == QLatin1String("DEBWIN"))
        return QStringLiteral("SelectorDEBDef");
    return QString();
}

// The list column's width in the object window until the user moves the splitter.
constexpr int kColumnTwips = 3900;
} // namespace

ucObjFm::ucObjFm(QWidget* parent)
    : QWidget(parent), m_model(new ObjectListModel(this)), m_commands(std::make_unique<ObjectCommands>(*this))
{
    ImageLists::Register();
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    PictureIV = new BrowserSplitter(Qt::Horizontal, this);
    PictureIV->setObjectName(QStringLiteral("PictureIV"));
    root->addWidget(PictureIV);
    m_column = new QWidget(PictureIV);
    PictureIV->addWidget(m_column);
    PictureIV->setCollapsible(0, true);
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

    auto* toolRow = new QHBoxLayout;
    toolRow->setSpacing(0);
    TBObj = new QToolBar(m_column);
    TBObj->setIconSize(QSize(16, 16));
    TBObj->setToolButtonStyle(Qt::ToolButtonIconOnly);
    TBObj->setMouseTracking(true);
    imgMore = new QToolButton(m_column);
    imgMore->setAutoRaise(true);
    imgMore->setText(QStringLiteral("\u00BB"));
    imgMore->setToolTip(QStringLiteral("More buttons"));
    imgMore->hide();
    toolRow->addWidget(TBObj, 1);
    toolRow->addWidget(imgMore);
    col->addLayout(toolRow);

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
    lvObjects->header()->setSectionsClickable(true);
    col->addWidget(lvObjects, 1);

    cmdBrowse = new QToolButton(lvObjects);
    cmdBrowse->setText(QStringLiteral("..."));
    cmdBrowse->setToolTip(QStringLiteral("Open Object(s) in new Window"));
    cmdBrowse->hide();

    m_listEvents = new ObjectListEvents(lvObjects, this);
    m_listEvents->SetDropText([this] { return DropText(); });
    connect(m_listEvents, &ObjectListEvents::Focused, this, [this] { lastDragMode = 1; });
    connect(m_listEvents, &ObjectListEvents::Pressed, this, [this](bool multi) {
        isMultiSelClick = multi;
        m_shownByPress = false;
    });
    connect(m_listEvents, &ObjectListEvents::EnterPressed, this, [this] {
        isMultiSelClick = false;
        OnListClick();
    });
    connect(m_listEvents, &ObjectListEvents::CopyPressed, this, [this] { CopySelectedNames(1); });
    connect(m_listEvents, &ObjectListEvents::RightReleased, this, [this](const QPoint& at) {
        ShowContextMenu(lvObjects->mapTo(this, at), QStringLiteral("ObjMenu%1").arg(m_kind));
    });
    connect(m_listEvents, &ObjectListEvents::DragStarted, this, [this] {
        if (ListView2)
            ListView2->setAcceptDrops(false);
        lastDragMode = 1;
        emit OLEStartDrag(1);
    });
    connect(m_listEvents, &ObjectListEvents::DragCompleted, this, [this](int effect) { emit OLECompleteDrag(&effect); });

    connect(tabObject, &QTabBar::currentChanged, this, [this] { OnTabSwitch(); });
    connect(cmbSchemaN, &SchemaCombo::aboutToDrop, this, [this] { OnSchemaDrop(); });
    connect(cmbSchemaN, qOverload<int>(&QComboBox::activated), this, [this] { OnSchemaPicked(); });
    connect(imgSchOpt, &QToolButton::clicked, this, [this] { ToggleShareSchema(); });
    connect(ucObjectType, qOverload<int>(&QComboBox::activated), this, [this](int p) { KindSelectorChanged(p); });
    connect(lvObjects->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        UpdateDesc();
        FollowCurrentRow();
    });
    connect(lvObjects, &QTreeView::clicked, this, [this] {
        // the press that made the row current has shown it already
        if (!m_shownByPress)
            OnListClick();
        m_shownByPress = false;
        PlaceBrowseButton();
    });
    connect(lvObjects, &QTreeView::doubleClicked, this, [this] { OnListDoubleClick(); });
    connect(lvObjects->header(), &QHeaderView::sectionClicked, this, [this](int c) { SortByColumn(c); });
    // The browse button goes whenever the list scrolls or repaints its rows.
    connect(lvObjects->verticalScrollBar(), &QScrollBar::valueChanged, cmdBrowse, &QWidget::hide);
    connect(m_model, &QAbstractItemModel::modelReset, cmdBrowse, &QWidget::hide);
    connect(cmdBrowse, &QToolButton::clicked, this, [this] { OpenObjects(); });
    connect(imgMore, &QToolButton::clicked, this, [this] { FitToolbarWidth(); });
    connect(PictureIV, &BrowserSplitter::DoubleClicked, this, [this] { LvClose(); });
    connect(PictureIV, &QSplitter::splitterMoved, this, [this] { FitToolbar(); });
    cmbSchemaN->lineEdit()->installEventFilter(this);
    cmbSearch->lineEdit()->installEventFilter(this);
    TBObj->installEventFilter(this);
}

ucObjFm::~ucObjFm() = default;

// --- set-up -----------------------------------------------------------------------------------------

void ucObjFm::AttachToHost(const OraSessionPtr& session, const OraDatabasePtr& db, const QString& parentType,
                           bool selectAnyTable, const QString& user, const QString& server, const QString& pass,
                           bool showDetail, int colorIndex)
{
    oraSession = session;
    oraDatabase = db;
    gParentType = parentType;
    isSelectAnyTable = selectAnyTable;
    username = user;
    servername = server;
    password = pass;
    gShowSelectorOnly = true;
    gShowDetail = showDetail;
    ColorIndex = colorIndex;
}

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
        CreateDetailPanel(m_kind);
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
    Picture2 = new BrowserSplitter(Qt::Vertical, m_column);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->addWidget(lvObjects);
    ListView2 = new QTreeWidget(Picture2);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setHeaderLabels({QStringLiteral("TABLE")});
    ListView2->header()->hide();
    ListView2->setRootIsDecorated(false);
    ListView2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView2->setAcceptDrops(true);
    Picture2->addWidget(ListView2);
    // The lists keep 1000 twips each; the bar starts at two thirds of the height.
    lvObjects->setMinimumHeight(Twips::ToPixelsY(1000));
    ListView2->setMinimumHeight(Twips::ToPixelsY(1000));
    Picture2->setCollapsible(0, false);
    Picture2->setCollapsible(1, false);
    Picture2->setStretchFactor(0, 2);
    Picture2->setStretchFactor(1, 1);
    layout->addWidget(Picture2, 1);
    ListView2->setVisible(gShowDetail && m_kind != 12);
    connect(Picture2, &BrowserSplitter::DoubleClicked, this, [this] { Picture2->MoveBar(0); });

    m_fieldEvents = new ObjectListEvents(ListView2, this);
    m_fieldEvents->SetDragEnabled(m_listEvents->DragEnabled());
    m_fieldEvents->SetDropText([this] { return DropText(); });
    connect(m_fieldEvents, &ObjectListEvents::Focused, this, [this] { lastDragMode = 2; });
    connect(m_fieldEvents, &ObjectListEvents::CopyPressed, this, [this] { CopySelectedNames(2); });
    connect(m_fieldEvents, &ObjectListEvents::RightReleased, this, [this](const QPoint& at) {
        ShowContextMenu(ListView2->mapTo(this, at), QStringLiteral("ObjMenuD%1").arg(m_kind));
    });
    connect(m_fieldEvents, &ObjectListEvents::DragStarted, this, [this] {
        lvObjects->setAcceptDrops(false);
        lastDragMode = 2;
        emit OLEStartDrag(2);
    });
    connect(m_fieldEvents, &ObjectListEvents::DragCompleted, this, [this](int effect) { emit OLECompleteDrag(&effect); });
    connect(ListView2, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // A package's subprograms can take a drop; its arguments cannot.
        if (m_kind != 5 || !item || ListView2->topLevelItemCount() == 0)
            return;
        const QString key = item->data(0, FieldList::kIconKeyRole).toString();
        ListView2->setAcceptDrops(key == QLatin1String("PROCEDURE") || key == QLatin1String("FUNCTION"));
    });
    connect(ListView2, &QTreeWidget::itemDoubleClicked, this, [this] { OnFieldListDoubleClick(); });
}

void ucObjFm::CreateDetailPanel(int kindIndex)
{
    if (ucObjOther1)
        return;
    DetailPanel* panel = nullptr;
    try {
        panel = DetailPanelFactory::Create(kindIndex, PictureIV);
        if (!panel)
            return; // no panel class for the kind yet: the list takes the whole panel
        ucObjOther1 = panel;
        panel->setObjectName(QStringLiteral("ucObjOther1"));
        panel->lvObj = lvObjects;
        panel->oraDatabase = oraDatabase;
        panel->oraSession = oraSession;
        panel->sessionWorker = &Worker();
        int kind = kindIndex;
        panel->InitTab(kind);
        PictureIV->addWidget(panel);
        PictureIV->setCollapsible(1, false);
        panel->show();
        panel->raise();
        panel->password = password;
        panel->username = username;
        panel->servername = servername;
        if (kindIndex == 0 || kindIndex == 1)
            panel->InitObject();
        connect(panel, &DetailPanel::Executing, this, [this](bool flag) {
            if (gParent)
                gParent->Executing(flag);
        });
        connect(panel, &DetailPanel::CheckMultiSelect, this, [this](QString* pObjects, int) {
            if (pObjects)
                *pObjects = PanelObjectNames();
        });
        const int w = qMax(width(), Twips::ToPixelsX(kColumnTwips) * 3);
        PictureIV->setSizes({Twips::ToPixelsX(kColumnTwips), w - Twips::ToPixelsX(kColumnTwips)});
    } catch (const OraError& e) {
        MsgBox(e.Description());
    } catch (const std::exception& e) {
        MsgBox(QString::fromLocal8Bit(e.what()));
    }
}

void ucObjFm::BuildToolbar()
{
    TBObj->clear();
    for (const ObjectToolbarLayout::Button& b : ObjectToolbarLayout::Offered(m_kind, gParentType, gShowDetail)) {
        QAction* a = nullptr;
        if (b.style == ObjectToolbarLayout::Style::Separator) {
            a = TBObj->addSeparator();
        } else {
            a = TBObj->addAction(ToolIcon(b.image), QString());
            a->setToolTip(b.tip);
            if (b.style == ObjectToolbarLayout::Style::Check) {
                a->setCheckable(true);
                a->setChecked(b.pressed);
            }
            const QString key = b.key;
            connect(a, &QAction::triggered, this, [this, key] { DoObjectCommand(key); });
        }
        a->setData(b.key);
        if (QWidget* w = TBObj->widgetForAction(a)) {
            w->setMouseTracking(true);
            w->installEventFilter(this);
        }
    }
    FitToolbar();
}

QAction* ucObjFm::ToolButton(const QString& key) const
{
    for (QAction* a : TBObj->actions())
        if (!a->isSeparator() && a->data().toString() == key)
            return a;
    return nullptr;
}

QStringList ucObjFm::ToolKeys() const
{
    QStringList keys;
    for (QAction* a : TBObj->actions())
        keys << (a->isSeparator() ? QStringLiteral("-") : a->data().toString());
    return keys;
}

void ucObjFm::FitToolbar()
{
    if (m_fitting)
        return;
    m_fitting = true;
    // Once one button does not fit, it and every later one are hidden and the mark shows.
    const int room = TBObj->width() - 4;
    int used = 0;
    bool fits = true;
    for (QAction* a : TBObj->actions()) {
        QWidget* w = TBObj->widgetForAction(a);
        const int need = w ? w->sizeHint().width() + TBObj->layout()->spacing() : 8;
        used += need;
        if (used > room)
            fits = false;
        a->setVisible(fits);
    }
    imgMore->setVisible(!fits);
    m_fitting = false;
}

void ucObjFm::FitToolbarWidth()
{
    int need = 0;
    for (QAction* a : TBObj->actions()) {
        QWidget* w = TBObj->widgetForAction(a);
        need += (w ? w->sizeHint().width() : 8) + TBObj->layout()->spacing();
    }
    need += TBObj->x() + Twips::ToPixelsX(400) + 8;
    if (gShowSelectorOnly) {
        resize(qMax(width(), need), height());
        emit Resize();
    } else if (ucObjOther1) {
        const int total = PictureIV->width();
        PictureIV->setSizes({need, qMax(0, total - need - PictureIV->handleWidth())});
    }
    FitToolbar();
}

void ucObjFm::FillKindSelector()
{
    QStringList kinds;
    if (gParentType == QLatin1String("SQLWIN"))
        kinds = {"TABLE", "VIEW", "PROCEDURE", "FUNCTION", "PACKAGE", "SYNONYM"};
    else if (gParentType == QLatin1String("PROWIN"))
        kinds = {"FUNCTION", "PROCEDURE", "PACKAGE", "TRIGGER", "TYPE", "VIEW"};
    else if (gParentType == QLatin1String("DEBWIN"))
        kinds = {"FUNCTION", "PROCEDURE", "PACKAGE"};
    else
        return;
    ucObjectType->clear();
    for (const QString& k : kinds)
        ucObjectType->addItem(IconRegistry::Instance().Icon(QStringLiteral("ilucObjLv"), k), k);
    bool ok = false;
    const int pos = GetOrSaveProp(SelectorSetting(gParentType), QStringLiteral("0")).toInt(&ok);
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
    const QString setting = SelectorSetting(gParentType);
    if (!setting.isEmpty())
        GetOrSaveProp(setting, QString::number(position), true);
    const QString word = ucObjectType->itemText(position);
    ShowKindPicture(word);
    const int kind = GetObjectTypeIndex(word);
    if (kind < 0)
        return;
    m_kind = kind;
    SetListFileNames();
    // The search history is the new kind's.
    m_searchLoaded = false;
    BuildToolbar();
    BuildContextMenus();
    if (ListView2)
        ListView2->setVisible(gShowDetail && m_kind != 12);
    if (!isInitObjects)
        OnTabSwitch();
}

void ucObjFm::ShowKindPicture(const QString& kindWord)
{
    if (!ImageLists::Keys(QStringLiteral("ilucObjLv")).contains(kindWord))
        return;
    imgObjectType->setPixmap(IconRegistry::Instance().Icon(QStringLiteral("ilucObjLv"), kindWord).pixmap(16, 16));
}

void ucObjFm::SetDynaset(const OraDatabasePtr& db, const OraSessionPtr& session, const QString& user, const QString& pass)
{
    oraDatabase = db;
    oraSession = session;
    username = user;
    password = pass;
    Reset();
    m_model->Clear();
    ClearDetailList();
    cmbSchemaN->clear();
    cmbSchemaN->setEditText(user);
}

void ucObjFm::Reset()
{
    if (!ucObjOther1)
        return;
    try {
        ucObjOther1->Reset();
    } catch (...) {
        // the panel goes on with the connection below
    }
    ucObjOther1->oraDatabase = oraDatabase;
    ucObjOther1->oraSession = oraSession;
    ucObjOther1->isSelectAnyTable = isSelectAnyTable;
}

QList<QWidget*> ucObjFm::GetControls() const
{
    return findChildren<QWidget*>();
}

void ucObjFm::SetMyDragMode(bool on)
{
    m_listEvents->SetDragEnabled(on);
    if (m_fieldEvents)
        m_fieldEvents->SetDragEnabled(on);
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

ucObjFm::WorkerRun ucObjFm::RunOnWorker(const std::function<void()>& work)
{
    WorkerThread& w = Worker();
    // Behind another statement of the session the request waits its turn; the title says so.
    const bool behind = w.IsRunning();
    // The wait runs the event loop: the window may close, or the panel go, meanwhile.
    const QPointer<ucObjFm> alive(this);
    ObjectBrowserHost* host = gParent;
    if (host && behind)
        host->SetKindTitle(m_kind, GetObjectTypeName(m_kind) + QStringLiteral(" - waiting for the running statement..."));
    if (m_waiting++ == 0 && host)
        host->Executing(true);
    bool ran = false;
    {
        // The user's clicks and keys on the window wait with the statement: they would
        // re-enter the code that waits here.
        InputHold hold(HoldScope());
        ran = w.Run(work);
    }
    if (!alive)
        return WorkerRun::Gone;
    if (--m_waiting == 0 && host)
        host->Executing(false);
    if (behind)
        UpdateDesc();
    return ran ? WorkerRun::Done : WorkerRun::Busy;
}

QWidget* ucObjFm::HoldScope()
{
    if (auto* window = dynamic_cast<QWidget*>(gParent))
        return window;
    return this;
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
    if (!db)
        return;
    WaitCursor wait;
    const quint64 request = ++*m_listRequest;
    const std::shared_ptr<std::atomic<quint64>> latest = m_listRequest;
    const QString schema = cmbSchemaN->currentText();
    ObjectListQuery::Request req;
    req.kind = kindIndex;
    req.majorVersion = MajorVersion();
    req.selectorLayout = gShowSelectorOnly;
    req.schema = schema;
    req.filterOp = sFilterOp;
    req.filterText = sFilterText;
    if (kindIndex == 9 && !gShowSelectorOnly) {
        CreateSynonymFilter();
        if (ucSynType1)
            req.synonymTypes = ucSynType1->GetType();
    }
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
    ++m_loading;
    tabObject->setEnabled(false);
    // the worker's statement brings its own binds and outcome: other jobs share the database
    OraCall call = db->CallFor(q.sql);
    // The name condition and the type binds live for this one load.
    for (const auto& b : q.binds)
        if (b.first != QLatin1String("owner") && b.first != QLatin1String("object_type"))
            db->Parameters().Remove(b.first);
    OraDynasetPtr fetched;
    bool skipped = false;
    const WorkerRun run = RunOnWorker([&] {
        // A newer load was asked for while this one waited: only that one's list is wanted.
        if (latest->load() != request) {
            skipped = true;
            return;
        }
        try {
            OraDynasetPtr dyn = db->CreateDynaset(call, 0);
            const int cols = std::min(int(dyn->Fields().Count()), 5);
            // Every row is wanted: fetching them at once lets the list take its size once.
            rows.reserve(dyn->RecordCount());
            QStringList values;
            values.reserve(cols);
            while (!dyn->IsEOF()) {
                values.clear();
                for (int c = 0; c < cols; ++c)
                    values << GetFieldText(*dyn, c);
                rows.push_back(ObjectListRow::Map(kindIndex, values));
                dyn->MoveNext();
            }
            fetched = dyn;
        } catch (const OraError& e) {
            failed = true;
            failure = e.Description();
        } catch (const std::exception& e) {
            failed = true;
            failure = QString::fromLocal8Bit(e.what());
        }
    });
    if (run == WorkerRun::Gone)
        return;
    if (--m_loading == 0)
        tabObject->setEnabled(true);
    if (run == WorkerRun::Busy || skipped || *m_listRequest != request)
        return;
    db->KeepOutcomeOf(call);
    if (failed) {
        // A window that closed meanwhile stopped the load: nobody waits for its message.
        if (gParent && gParent->Closing())
            return;
        const QString server = call.ServerErrText();
        MsgBox(server.isEmpty() ? failure : server);
        return;
    }
    // Only a list that came names the schema the commands act in: after a failure the old
    // rows stay, and so does their schema.
    sUser = schema;
    sqldynaset = fetched;
    m_model->SetRows(std::move(rows));
    SelectShownOrFirstRow();
    UpdateDesc();
}

void ucObjFm::LoadUserN(QComboBox* cmbS, const QString& cUser, int kindIndex)
{
    Q_UNUSED(kindIndex);
    const OraDatabasePtr db = oraDatabase;
    if (!cmbS || !db)
        return;
    WaitCursor wait;
    const quint64 request = ++*m_usersRequest;
    const std::shared_ptr<std::atomic<quint64>> latest = m_usersRequest;
    const QString text = cmbS->currentText();
    const bool pattern = IsPattern(text);
    QString sql = QStringLiteral("select username from all_users order by 1");
    if (pattern)
        sql = QStringLiteral("select username from all_users where username like :schema_pattern order by 1");
    QStringList names;
    QString failure;
    ++m_loading;
    // the pattern goes with the statement: other jobs share the database's binds
    OraCall call = db->CallFor(sql);
    if (pattern)
        call.Bind(QStringLiteral("schema_pattern"), OraValue(text));
    bool skipped = false;
    const WorkerRun run = RunOnWorker([&] {
        // A newer look-up was asked for while this one waited: only its names are wanted.
        if (latest->load() != request) {
            skipped = true;
            return;
        }
        try {
            OraDynasetPtr dyn = db->CreateDynaset(call, 0);
            while (!dyn->IsEOF()) {
                names << GetFieldText(*dyn, 0);
                dyn->MoveNext();
            }
        } catch (const OraError& e) {
            failure = e.Description();
        }
    });
    if (run == WorkerRun::Gone)
        return;
    if (--m_loading == 0)
        tabObject->setEnabled(true);
    if (run != WorkerRun::Done || skipped || *m_usersRequest != request || !failure.isEmpty())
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
    m_model->SetRows(std::move(rows), sorted, m_sortOrder);
    SelectShownOrFirstRow();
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

QString ucObjFm::PanelObjectNames() const
{
    const QModelIndex cur = lvObjects->currentIndex();
    if (cur.isValid() && cur.row() < m_model->rowCount() && !lvObjects->selectionModel()->isRowSelected(cur.row(), cur.parent()))
        return m_model->Row(cur.row()).name + QLatin1Char('\t');
    return GetSelectedObjectNames();
}

QString ucObjFm::GetSelectedObjectNames() const
{
    QString out;
    for (const QString& n : SelectedNames())
        if (!n.trimmed().isEmpty())
            out += n + QLatin1Char('\t');
    return out;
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
    // The "All" list set it itself, once the new schema's objects came.
    if (SelectedTabKey() != QLatin1String("Objects"))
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

// --- tabs ---------------------------------------------------------------------------------------------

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
    if (QAction* filter = ToolButton(QStringLiteral("Filter")))
        filter->setEnabled(key != QLatin1String("Recent") && key != QLatin1String("Favorites"));
    const bool favorites = key == QLatin1String("Favorites");
    if (QAction* favadd = ToolButton(QStringLiteral("favadd"))) {
        favadd->setToolTip(favorites ? QStringLiteral("Remove from Favorites") : QStringLiteral("Add to Favorites"));
        favadd->setIcon(ToolIcon(favorites ? QStringLiteral("FAVDEL") : QStringLiteral("FAVADD")));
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
    ClearDetailList();
    PlaceSynonymFilter();
    GetOrSaveProp(QStringLiteral("LastObjTab%1").arg(m_kind), QString::number(tabObject->currentIndex() + 1), true);
}

// --- commands and menus --------------------------------------------------------------------------------

bool ucObjFm::RaiseButtonAction(const QString& key)
{
    bool cancel = false;
    emit ButtonAction(key, &cancel);
    return cancel;
}

void ucObjFm::DoObjectCommand(const QString& key)
{
    m_commands->Do(key);
}

void ucObjFm::RunMenuCommand(const QString& key)
{
    m_commands->RunMenuCommand(key);
}

void ucObjFm::BuildContextMenus()
{
    if (!oPopupMenu)
        return;
    const auto add = [this](const QVector<ObjectMenuLayout::Item>& items) {
        for (const ObjectMenuLayout::Item& it : ObjectMenuLayout::Offered(items, m_kind, gParentType))
            oPopupMenu->AddItem(it.caption, QString(), 0, 0, it.icon.isEmpty() ? QIcon() : ToolIcon(it.icon), false, true,
                                it.key);
    };
    oPopupMenu->Clear();
    add(ObjectMenuLayout::ObjectList(gParentType, m_kind));
    oPopupMenu->Store(QStringLiteral("ObjMenu%1").arg(m_kind));
    oPopupMenu->Clear();
    add(ObjectMenuLayout::DetailList(gParentType, m_kind));
    oPopupMenu->Store(QStringLiteral("ObjMenuD%1").arg(m_kind));
}

void ucObjFm::ShowContextMenu(const QPoint& at, const QString& menuName)
{
    if (!oPopupMenu) {
        oPopupMenu = std::make_unique<PopupMenu>(this);
        BuildContextMenus();
    }
    if (oPopupMenu->StoredName() != menuName && !oPopupMenu->Restore(menuName))
        return;
    ObjectMenuLayout::Adapt(*oPopupMenu, menuName, gParentType, ucObjectType->currentText(), m_kind, isSortMembers, isHideArgs);
    bool any = false;
    for (int i = 1; i <= oPopupMenu->Count(); ++i) {
        const PopupMenu::Item* it = oPopupMenu->ItemAt(i);
        any = any || (it->visible && it->caption != QLatin1String("-"));
    }
    if (!any)
        return; // every command of this menu waits for its dialog
    const int chosen = oPopupMenu->ShowAt(at);
    if (chosen > 0)
        RunMenuCommand(oPopupMenu->ItemKey(chosen));
}

// --- list events ------------------------------------------------------------------------------------

void ucObjFm::OnListClick()
{
    if (isMultiSelClick)
        return;
    if (gShowSelectorOnly)
        RefreshDetailList();
    else
        ShowSelectedObject();
}

void ucObjFm::SelectShownOrFirstRow()
{
    if (m_model->rowCount() == 0)
        return;
    int row = 0;
    if (sUser == m_shownUser)
        for (int i = 0; i < m_model->rowCount(); ++i)
            if (m_model->Row(i).name == sObject) {
                row = i;
                break;
            }
    lvObjects->setCurrentIndex(m_model->index(row, 0));
}

void ucObjFm::FollowCurrentRow()
{
    // The panel shows the row the list marks and the title names, however it became current
    // (a press of either button, the keys, a new list); the one it shows already stays as it is.
    if (gShowSelectorOnly || !ucObjOther1)
        return;
    const QModelIndex cur = lvObjects->currentIndex();
    if (!cur.isValid() || cur.row() >= m_model->rowCount())
        return;
    if (m_model->Row(cur.row()).name == sObject && sUser == m_shownUser)
        return;
    m_shownByPress = true;
    ShowSelectedObject();
}

void ucObjFm::ShowSelectedObject()
{
    const QModelIndex cur = lvObjects->currentIndex();
    if (m_model->rowCount() == 0 || !cur.isValid())
        return;
    WaitCursor wait;
    const QString name = m_model->Row(cur.row()).name;
    // The schema is the shown list's, never schema box text not yet confirmed.
    if (ucObjOther1) {
        try {
            ucObjOther1->show();
            ucObjOther1->raise();
            ucObjOther1->oraSession = oraSession;
            ucObjOther1->oraDatabase = oraDatabase;
            ucObjOther1->isSelectAnyTable = isSelectAnyTable;
            ucObjOther1->sUser = sUser;
            ucObjOther1->sObject = name;
            ucObjOther1->DisObject();
        } catch (...) {
            // the panel reports its own failures; the browser goes on
        }
    }
    sObject = name;
    m_shownUser = sUser;
    UpdateDesc();
    RecentLists::AddRecentObjectEntry(m_recentFile, name, GetObjectTypeName(m_kind));
}

void ucObjFm::OnListDoubleClick()
{
    const QModelIndex cur = lvObjects->currentIndex();
    if (gParentType == QLatin1String("PROWIN")) {
        const QString k = ucObjectType->currentText();
        DoObjectCommand(k == QLatin1String("PACKAGE") || k == QLatin1String("TYPE") ? QStringLiteral("OpenBody")
                                                                                     : QStringLiteral("Open"));
    } else if (gParentType == QLatin1String("DEBWIN")) {
        DoObjectCommand(QStringLiteral("lvTest"));
    } else if (gParentType == QLatin1String("SQLWIN") && cur.isValid()) {
        const QString k = ucObjectType->currentText();
        const bool code = k == QLatin1String("PACKAGE") || k == QLatin1String("TYPE") || k == QLatin1String("FUNCTION")
                          || k == QLatin1String("PROCEDURE");
        const QString name = m_model->Row(cur.row()).name;
        const QString question = (code ? QStringLiteral("Execute ") : QStringLiteral("Query ")) + name + QStringLiteral(" ?");
        if (AskYesNoOnce(QStringLiteral("Run"), question, isNoAskRun, window()))
            RaiseButtonAction(QStringLiteral("Run"));
    }
}

void ucObjFm::OnFieldListDoubleClick()
{
    if (gParentType == QLatin1String("DEBWIN"))
        DoObjectCommand(QStringLiteral("lvTest"));
    else if (gParentType == QLatin1String("SQLWIN"))
        OnListDoubleClick(); // asks about the object whose fields are listed
}

void ucObjFm::CopySelectedNames(int list)
{
    QStringList names;
    if (list == 2 && ListView2) {
        for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
            QTreeWidgetItem* top = ListView2->topLevelItem(i);
            if (top->isSelected())
                names << top->text(0);
            for (int c = 0; c < top->childCount(); ++c)
                if (top->child(c)->isSelected())
                    names << top->child(c)->text(0);
        }
    } else {
        names = SelectedNames();
    }
    CopyTextToClipboard(names.join(QStringLiteral("\r\n")));
}

void ucObjFm::SortByColumn(int column)
{
    Q_UNUSED(column); // one column
    m_sortOrder = m_sortOrder == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
    m_model->SortRows(m_sortOrder);
}

void ucObjFm::PlaceBrowseButton()
{
    if (m_kind == 12 || !DialogOpeners::Has(QStringLiteral("ShowDescribeObject")))
        return;
    const QModelIndex cur = lvObjects->currentIndex();
    if (!cur.isValid()) {
        cmdBrowse->hide();
        return;
    }
    const QRect row = lvObjects->visualRect(cur);
    const int side = row.height() + 2;
    const int w = lvObjects->width();
    const bool scrolls = lvObjects->verticalScrollBar()->isVisible();
    int x = w - side - (scrolls ? lvObjects->verticalScrollBar()->width() + 4 : 4);
    if (x + side > w)
        x = w - side;
    cmdBrowse->setGeometry(x, lvObjects->viewport()->y() + row.top(), side, side);
    cmdBrowse->show();
    cmdBrowse->raise();
}

void ucObjFm::LvOpen()
{
    if (PictureIV->count() < 2)
        return;
    const int total = PictureIV->width() - PictureIV->handleWidth();
    PictureIV->setSizes({total * 2 / 3, total - total * 2 / 3});
    FitToolbar();
}

void ucObjFm::LvClose()
{
    if (PictureIV->count() < 2)
        return;
    const int total = PictureIV->width() - PictureIV->handleWidth();
    PictureIV->setSizes({0, total});
}

int ucObjFm::ColumnWidth() const
{
    return PictureIV->sizes().value(0);
}

void ucObjFm::OpenObjects()
{
    for (const QString& name : SelectedNames()) {
        DialogRequest r = m_commands->Request();
        r.names = name;
        if (!DialogOpeners::Open(QStringLiteral("ShowDescribeObject"), r))
            return;
    }
}

// --- text for the hosts -------------------------------------------------------------------------

QString ucObjFm::GetSQL()
{
    const BrowserSelection s = SelectionSnapshot::Take(*this);
    if (s.objects.isEmpty())
        return QString();
    const OraDatabasePtr db = oraDatabase;
    WaitCursor wait;
    ArgumentLookup lookup(db);
    // The look-ups share the session: each waits its turn behind its running statement.
    const QPointer<ucObjFm> alive(this);
    bool gone = false;
    lookup.SetRunner([this, db, &gone](const std::function<void()>& step) {
        if (gone)
            throw OraError::Program(WorkerThread::BusyText());
        const WorkerRun run = RunOnWorker([&] {
            // its binds are the database's: nobody else may touch them meanwhile
            std::unique_lock<OraCallMutex> lock;
            if (db && db->Session())
                lock = std::unique_lock<OraCallMutex>(db->Session()->CallMutex());
            step();
        });
        if (run != WorkerRun::Done) {
            gone = true;
            throw OraError::Program(WorkerThread::BusyText());
        }
    });
    QString text;
    try {
        text = SelectionText(lookup, m_recentFile).GetSQL(s);
    } catch (const OraError& e) {
        if (!alive || gone)
            return QString();
        MsgBox(e.Description());
        text.clear();
    } catch (const std::exception& e) {
        if (!alive || gone)
            return QString();
        MsgBox(QString::fromLocal8Bit(e.what()));
        text.clear();
    }
    if (!alive || gone)
        return QString();
    if (lookup.LastResult())
        sqldynaset = lookup.LastResult();
    return text;
}

QString ucObjFm::SelectedObjects()
{
    ArgumentLookup none(oraDatabase);
    try {
        return SelectionText(none, m_recentFile).SelectedObjects(SelectionSnapshot::Take(*this), GetObjectTypeName(m_kind));
    } catch (const std::exception& e) {
        MsgBox(QString::fromLocal8Bit(e.what()));
        return QString();
    }
}

QString ucObjFm::ObjectType() const
{
    return ucObjectType ? ucObjectType->currentText() : QString();
}

QString ucObjFm::ObjectOwner() const
{
    // The schema of the listed objects, not text typed into the box and not yet confirmed.
    return sUser;
}

// --- schema box ---------------------------------------------------------------------------------------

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

void ucObjFm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    FitToolbar();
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
    if (event->type() == QEvent::MouseMove) {
        // The main window's status bar shows the tip of the button under the mouse.
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->parentWidget() == TBObj)
            if (MainWindowHost* host = MainWindowHost::Get()) {
                const QPoint p = w->mapTo(TBObj, static_cast<QMouseEvent*>(event)->position().toPoint());
                host->MouseMove(TBObj, p.x(), p.y());
            }
    }
    if (event->type() == QEvent::Resize && watched == TBObj)
        FitToolbar();
    return QWidget::eventFilter(watched, event);
}

// --- synonym type filter and field list -----------------------------------------------------------

void ucObjFm::CreateSynonymFilter()
{
    if (gShowSelectorOnly || ucSynType1)
        return;
    ucSynType1 = new ucSynType(m_column);
    ucSynType1->setObjectName(QStringLiteral("ucSynType1"));
    auto* layout = static_cast<QVBoxLayout*>(m_column->layout());
    layout->insertWidget(layout->indexOf(lvObjects) + 1, ucSynType1);
    if (ColorIndex >= 0)
        ColorThemes::ColorControls(ucSynType1->GetControls(), ColorIndex);
    PlaceSynonymFilter();
}

void ucObjFm::PlaceSynonymFilter()
{
    if (ucSynType1)
        ucSynType1->setVisible(!gShowSelectorOnly && m_kind == 9 && SelectedTabKey() != QLatin1String("Recent"));
}

void ucObjFm::ClearDetailList()
{
    if (ListView2)
        ListView2->clear();
    m_fieldsOf = FieldListOwner();
}

void ucObjFm::RefreshDetailList()
{
    if (!gShowDetail || !ListView2)
        return;
    const QModelIndex cur = lvObjects->currentIndex();
    if (m_model->rowCount() == 0 || !cur.isValid()) {
        ClearDetailList();
        return;
    }
    const QString kind = ucObjectType->currentText();
    if (kind == QLatin1String("TYPE"))
        return;
    // The shown list's schema: GetSQL reads the fields against it too.
    LoadDetailList(sUser, m_model->Row(cur.row()).name, kind);
}

void ucObjFm::LoadDetailList(const QString& owner, const QString& name, const QString& kind)
{
    const OraDatabasePtr db = oraDatabase;
    if (!db)
        return;
    WaitCursor wait;
    QVector<FieldList::Item> items;
    QString failure;
    ++m_loading;
    const bool sortById = isSortMembers, hideArgs = isHideArgs;
    const WorkerRun run = RunOnWorker([&] {
        try {
            items = FieldList::Load(db, owner, name, kind, sortById, hideArgs);
        } catch (const OraError& e) {
            failure = e.Description();
        } catch (const std::exception& e) {
            failure = QString::fromLocal8Bit(e.what());
        }
    });
    if (run == WorkerRun::Gone)
        return;
    --m_loading;
    ClearDetailList();
    if (run == WorkerRun::Busy)
        return;
    // The user went to another row while the load waited: that row's fields are wanted.
    const QModelIndex cur = lvObjects->currentIndex();
    if (!cur.isValid() || m_model->Row(cur.row()).name != name || sUser != owner || ucObjectType->currentText() != kind) {
        RefreshDetailList();
        return;
    }
    if (!failure.isEmpty()) {
        MsgBox(failure);
        return;
    }
    QFont bold = ListView2->font();
    bold.setBold(true);
    for (const FieldList::Item& it : items) {
        auto* item = new QTreeWidgetItem(ListView2, {it.text});
        if (!it.iconKey.isEmpty())
            item->setIcon(0, ToolIcon(it.iconKey));
        item->setToolTip(0, it.toolTip);
        item->setData(0, FieldList::kIconKeyRole, it.iconKey);
        item->setData(0, FieldList::kTagRole, it.tag);
        if (it.bold)
            item->setFont(0, bold);
    }
    m_fieldsOf = {owner, name, kind};
    if (ListView2->topLevelItemCount() > 0)
        ListView2->setCurrentItem(ListView2->topLevelItem(0));
}
