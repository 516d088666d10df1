#include "dba/security/ucProfile.h"

#include "common/ColorThemes.h"
#include "common/DialogOpeners.h"
#include "controls/editor/rtCM.h"
#include "controls/shared/KeyedToolbar.h"
#include "dba/security/ProfileLimitPages.h"
#include "dba/security/SecurityNames.h"
#include "dba/security/SecurityButtonRow.h"
#include "dba/security/TabPanel.h"
#include "dba/security/ToolbarTips.h"
#include "dba/security/UserList.h"
#include "dba/security/ucAssignedTo.h"
#include "objects/PanelFetch.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/WaitCursor.h"
#include "platform/SessionQueue.h"
#include "platform/WorkerThread.h"
#include "schema/AlterScriptRunner.h"
#include "schema/ScriptPane.h"
#include "schema/frmCreateProfile.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The profile's limits: only the latest pick matters.
constexpr int kLimitsLoad = 1;
} // namespace

namespace {
const QString kImages = QStringLiteral("ilucObjToolbar");
const QString kListQuery = QStringLiteral("select distinct profile from dba_profiles where profile like :object order by 1");
const QString kLimitsQuery = QStringLiteral("select resource_name, limit from dba_profiles where profile = :profile");
} // namespace

ucProfile::ucProfile(QWidget* parent)
    : QWidget(parent),
      m_run({this,
             [this](bool busy) {
                 // the pages wait on for limits still on their way
                 for (QWidget* w : Parts())
                     w->setEnabled(!busy && !(m_limitsLoading && (w == m_pages || w == m_buttons)));
             },
             [this] { emit Idle(); }, [this](const QString& caption, const QString& text) { return ShowScript(caption, text); },
             QStringLiteral("profile manager"), false, false})
{
    setObjectName(QStringLiteral("ucProfile1"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_top = new QStackedWidget(this);
    outer->addWidget(m_top);
    auto* main = new QWidget(m_top);
    auto* ml = new QHBoxLayout(main);
    ml->setContentsMargins(4, 4, 4, 4);
    ml->setSpacing(6);
    m_top->addWidget(main);

    m_listBox = new QWidget(main);
    auto* lb = new QVBoxLayout(m_listBox);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->setSpacing(2);
    Toolbar1 = new KeyedToolbar(m_listBox);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(16, 16));
    const struct {
        const char *key, *image, *tip;
    } buttons[] = {{"refresh", "REFRESH", "Refresh"}, {"search", "FILTER", "Search"}, {nullptr, nullptr, nullptr},
                   {"new", "NEW", "Create new profile"}, {"delete", "DROP", "Delete the selected profiles"}};
    for (const auto& b : buttons) {
        if (!b.key) {
            Toolbar1->addSeparator();
            continue;
        }
        Toolbar1->AddButton(QString::fromLatin1(b.key), IconRegistry::Instance().Icon(kImages, QString::fromLatin1(b.image)),
                            QString::fromLatin1(b.tip));
    }
    connect(Toolbar1, &KeyedToolbar::ButtonClick, this, &ucProfile::ToolbarClick);
    ToolbarTips::Watch(Toolbar1);
    lb->addWidget(Toolbar1);
    lvProfiles = new QTreeWidget(m_listBox);
    lvProfiles->setObjectName(QStringLiteral("lvProfiles"));
    lvProfiles->setHeaderLabels({QStringLiteral("Available objects")});
    lvProfiles->setRootIsDecorated(false);
    lvProfiles->setUniformRowHeights(true);
    lvProfiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lb->addWidget(lvProfiles, 1);
    m_listBox->setFixedWidth(220);
    ml->addWidget(m_listBox);
    // a click loads the profile, also one already current but not loaded yet
    connect(lvProfiles, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            ListClick();
    });
    connect(lvProfiles, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (item && item->text(0) != m_loaded)
            ListClick();
    });

    m_detail = new QWidget(main);
    auto* dl = new QVBoxLayout(m_detail);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->setSpacing(4);
    auto* nameRow = new QHBoxLayout;
    lbProfile = new QLabel(QStringLiteral("Profile:"), m_detail);
    txtProfileName = new QLineEdit(m_detail);
    txtProfileName->setObjectName(QStringLiteral("txtProfileName"));
    txtProfileName->setReadOnly(true);
    txtProfileName->setFrame(false);
    lbProfile->setBuddy(txtProfileName);
    nameRow->addWidget(lbProfile);
    nameRow->addWidget(txtProfileName, 1);
    dl->addLayout(nameRow);
    connect(txtProfileName, &QLineEdit::editingFinished, this, [this] {
        if (!txtProfileName->isReadOnly())
            txtProfileName->setText(txtProfileName->text().toUpper());
    });

    TabStrip1 = new QTabBar(m_detail);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    TabStrip1->setDrawBase(true);
    const struct {
        const char *caption, *key;
    } tabs[] = {{"General", "general"}, {"Password", "password"}, {"Assigned To Users", "users"}};
    for (const auto& t : tabs)
        TabStrip1->setTabData(TabStrip1->addTab(QString::fromLatin1(t.caption)), QString::fromLatin1(t.key));
    // a click, the wheel or the arrow keys: the page follows the tab
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0)
            TabClick(TabStrip1->tabData(i).toString());
    });
    // a click on the tab already chosen changes nothing, yet counts as a click
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i >= 0 && i == TabStrip1->currentIndex())
            TabClick(TabStrip1->tabData(i).toString());
    });
    dl->addWidget(TabStrip1);
    m_pages = new QStackedWidget(m_detail);
    m_pages->setFrameShape(QFrame::StyledPanel);
    Pages = new ProfileLimitPages(m_limits, m_pages);
    m_pages->addWidget(Pages->fmGeneral);
    m_pages->addWidget(Pages->fmPassword);
    dl->addWidget(m_pages, 1);

    auto* row = new SecurityButtonRow(m_detail);
    m_buttons = row;
    cmdShowSQL = row->Left(QStringLiteral("Show SQL"), QStringLiteral("cmdShowSQL"));
    cmdRefresh = row->Left(QStringLiteral("Refresh"), QStringLiteral("cmdRefresh"));
    cmdApply = row->Right(QStringLiteral("Apply"), QStringLiteral("cmdApply"));
    cmdClose = row->Right(QStringLiteral("Close"), QStringLiteral("cmdClose"));
    cmdRefresh->hide();
    dl->addWidget(m_buttons);
    ml->addWidget(m_detail, 1);
    connect(cmdShowSQL, &QPushButton::clicked, this, &ucProfile::ShowSQL);
    connect(cmdApply, &QPushButton::clicked, this, &ucProfile::Apply);
    connect(cmdRefresh, &QPushButton::clicked, this, &ucProfile::ListClick);
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        if (!m_run.Busy() && m_closeWin)
            m_closeWin();
    });

    ucScript1 = new ScriptPane(m_top);
    ucScript1->setObjectName(QStringLiteral("ucScript1"));
    m_top->addWidget(ucScript1);
    connect(ucScript1, &ScriptPane::CloseClicked, this, &ucProfile::HideScript);
    ShowTabImages(0);
}

ucProfile::~ucProfile()
{
    if (QWidget* w = parentWidget())
        w->removeEventFilter(this);
    // no event loop runs in a destructor
    if (m_worker)
        m_worker->Queue().Drain();
}

QList<QWidget*> ucProfile::Parts() const { return {m_listBox, txtProfileName, TabStrip1, m_pages, m_buttons}; }

WorkerThread& ucProfile::Worker()
{
    if (!m_worker) {
        m_ownWorker = std::make_unique<WorkerThread>();
        m_worker = m_ownWorker.get();
    }
    return *m_worker;
}

void ucProfile::Say(const QString& text) { Dialogs::Get().MsgBox(text, Mb::OKOnly, QString(), this); }

QList<QWidget*> ucProfile::GetControls() { return findChildren<QWidget*>(); }

void ucProfile::InitControl()
{
    cmdRefresh->setVisible(!isCreateNew);
    cmdClose->setVisible(isCreateNew);
    if (m_loadedOnce)
        return;
    m_loadedOnce = true;
    LoadProfileList(QString());
    ResetLimits();
    txtProfileName->clear();
}

void ucProfile::ProfileMode(bool createNew)
{
    isCreateNew = createNew;
    if (!createNew)
        return;
    // a window holding the manager alone waits for its run before it closes
    if (QWidget* w = parentWidget(); w && w->isWindow())
        w->installEventFilter(this);
    txtProfileName->clear();
    txtProfileName->setReadOnly(false);
    txtProfileName->setFrame(true);
    if (TabStrip1->count() > 2) {
        const QSignalBlocker block(TabStrip1);
        TabStrip1->removeTab(2);
    }
    m_listBox->hide();
    cmdApply->setText(QStringLiteral("Create"));
    ResetLimits();
    HideScript();
    TabClick(QStringLiteral("general"));
    txtProfileName->setFocus();
}

void ucProfile::LoadProfileList(const QString& filter, std::function<void()> then)
{
    if (!oraDatabase)
        return;
    m_run.Begin();
    PanelFetch::Post(Worker(), this, oraDatabase, PanelQuery{kListQuery, {{QStringLiteral("object"), UserList::Pattern(filter)}}},
                     [this, then = std::move(then)](const PanelFetch& f) {
                         m_run.End();
                         if (!f.ok) {
                             Say(TabPanels::Failure(f));
                             return;
                         }
                         FillProfileList(f);
                         if (then)
                             then();
                     });
}

void ucProfile::FillProfileList(const PanelFetch& f)
{
    const QSignalBlocker block(lvProfiles);
    lvProfiles->clear();
    const QIcon icon = IconRegistry::Instance().Icon(kImages, QStringLiteral("PROFILE"));
    QList<QTreeWidgetItem*> items;
    for (const QStringList& row : f.rows) {
        auto* item = new QTreeWidgetItem({row.value(0)});
        item->setToolTip(0, row.value(0));
        item->setData(0, Qt::UserRole, row.value(0));
        item->setIcon(0, icon);
        items << item;
    }
    lvProfiles->addTopLevelItems(items);
}

void ucProfile::ReloadProfiles(const QString& filter)
{
    ResetLimits();
    txtProfileName->clear();
    if (m_users)
        m_users->marker.clear();
    LoadProfileList(filter, [this] {
        if (lvProfiles->topLevelItemCount() > 0) {
            const QSignalBlocker block(lvProfiles);
            lvProfiles->setCurrentItem(lvProfiles->topLevelItem(0));
        }
        ListClick();
    });
}

bool ucProfile::Busy() const { return m_run.Busy() || m_limitsLoading || (m_users && m_users->Busy()); }

void ucProfile::ListClick()
{
    if (m_run.Busy() || lvProfiles->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* item = lvProfiles->currentItem();
    if (!item)
        return;
    WaitCursor wait;
    txtProfileName->setText(item->text(0));
    LoadProfileLimits(item->text(0));
    const int tab = TabStrip1->currentIndex();
    if (tab >= 0)
        TabClick(TabStrip1->tabData(tab).toString());
}

void ucProfile::ResetLimits()
{
    m_limits.Reset();
    m_loaded.clear();
    Pages->Show();
}

void ucProfile::LoadProfileLimits(const QString& name)
{
    if (!oraDatabase)
        return;
    // queued: the list stays live, the pages and buttons wait, and a newer pick takes the
    // place of a load still waiting
    ShowLimitsLoading(true);
    PanelFetch::Post(Worker(), this, oraDatabase, PanelQuery{kLimitsQuery, {{QStringLiteral("profile"), name}}},
                     [this, name](const PanelFetch& f) {
                         ShowLimitsLoading(false);
                         ShowLimits(f, name);
                     },
                     kLimitsLoad);
}

void ucProfile::ShowLimitsLoading(bool on)
{
    m_limitsLoading = on;
    for (QWidget* w : {static_cast<QWidget*>(m_pages), m_buttons})
        w->setEnabled(!on && !m_run.Busy());
    if (on)
        m_pages->setCursor(Qt::WaitCursor);
    else
        m_pages->unsetCursor();
    if (!Busy())
        emit Idle();
}

void ucProfile::ShowLimits(const PanelFetch& f, const QString& name)
{
    if (!f.ok) {
        // the pages keep the profile they showed, and so do the name Apply alters and the
        // list's current row, whose users the Users tab lists
        txtProfileName->setText(m_loaded);
        QTreeWidgetItem* shown = nullptr;
        for (int i = 0; i < lvProfiles->topLevelItemCount() && !shown; ++i)
            if (lvProfiles->topLevelItem(i)->data(0, Qt::UserRole).toString() == m_loaded)
                shown = lvProfiles->topLevelItem(i);
        {
            const QSignalBlocker block(lvProfiles);
            lvProfiles->setCurrentItem(shown);
        }
        Say(TabPanels::Failure(f));
        return;
    }
    m_limits.Load(f.rows);
    m_loaded = name;
    Pages->Show();
}

QString ucProfile::BuildProfileSQL() const
{
    const QString name = isCreateNew ? txtProfileName->text().trimmed().toUpper() : m_loaded;
    return m_limits.BuildProfileSQL(name, isCreateNew);
}

void ucProfile::ShowTabImages(int selected)
{
    // the shared list's red ball reads as a failure: the selected tab alone shows the green one
    for (int i = 0; i < TabStrip1->count(); ++i)
        TabStrip1->setTabIcon(i, i == selected ? IconRegistry::Instance().Icon(QStringLiteral("ilTabStatus"), QStringLiteral("GREENBALL"))
                                               : QIcon());
}

void ucProfile::TabClick(const QString& key)
{
    int index = -1;
    for (int i = 0; i < TabStrip1->count(); ++i)
        if (TabStrip1->tabData(i).toString() == key)
            index = i;
    if (index < 0)
        return;
    if (TabStrip1->currentIndex() != index) {
        const QSignalBlocker block(TabStrip1);
        TabStrip1->setCurrentIndex(index);
    }
    ShowTabImages(index);
    if (key == QLatin1String("general") || key == QLatin1String("password")) {
        m_pages->setCurrentWidget(key == QLatin1String("general") ? Pages->fmGeneral : Pages->fmPassword);
        m_buttons->show();
        return;
    }
    CreateUsersPanel();
    if (!m_users)
        return;
    QTreeWidgetItem* item = lvProfiles->currentItem();
    const QString name = item ? item->text(0) : QString();
    // the users are read again only for another profile than last time
    if (name != m_users->marker) {
        BusyScope busy(m_run);
        m_users->marker = name;
        m_users->Refresh(name);
    }
    m_pages->setCurrentWidget(m_users);
    // the list covers the button row while it shows
    m_buttons->hide();
}

void ucProfile::CreateUsersPanel()
{
    if (m_users)
        return;
    WaitCursor wait;
    m_users = new ucAssignedTo(m_pages);
    m_users->InitObjects(oraDatabase, &Worker(), QStringLiteral("PROFILE"));
    if (ColorIndex >= 0)
        ColorThemes::ColorControls(m_users->GetControls(), ColorIndex);
    m_pages->addWidget(m_users);
}

void ucProfile::ToolbarClick(const QString& key)
{
    if (Busy())
        return;
    QStringList names;
    for (int i = 0; i < lvProfiles->topLevelItemCount(); ++i)
        if (lvProfiles->topLevelItem(i)->isSelected())
            names << lvProfiles->topLevelItem(i)->data(0, Qt::UserRole).toString();
    QString filter;
    if (key == QLatin1String("new")) {
        // the window works on this manager's session, so on its worker too, lent for the showing
        frmCreateProfile* w = frmCreateProfile::Shared();
        QPointer<ucProfile> editor = w->ucProfile1 ? dynamic_cast<ucProfile*>(w->ucProfile1) : nullptr;
        if (editor)
            editor->SetWorker(&Worker());
        frmCreateProfile::ShowShared(oraDatabase);
        if (editor)
            editor->SetWorker(nullptr);
    } else if (key == QLatin1String("delete")) {
        DialogRequest r;
        r.database = oraDatabase;
        r.objectType = QStringLiteral("PROFILE");
        r.names = UserList::TabList(names);
        r.closeAfterRun = false;
        r.operation = QStringLiteral("DROP");
        r.allObjects = false;
        r.noLoad = true;
        r.sessionWorker = &Worker();
        DialogOpeners::Open(QStringLiteral("ShowDropObjects"), r);
    } else if (key == QLatin1String("search")) {
        bool ok = false;
        filter = Dialogs::Get().InputBox(QStringLiteral("Profile name contains:"), QStringLiteral("Search"), QStringLiteral("%"), &ok, this).trimmed();
        if (!ok || filter.isEmpty())
            return;
    } else if (key != QLatin1String("refresh")) {
        return;
    }
    ReloadProfiles(filter);
}

rtCM* ucProfile::ShowScript(const QString& caption, const QString& text)
{
    ucScript1->setTitle(caption);
    rtCM* e = ucScript1->Editor(ColorIndex);
    e->SetText(text);
    m_top->setCurrentWidget(ucScript1);
    return e;
}

void ucProfile::HideScript() { m_top->setCurrentIndex(0); }

QString ucProfile::ScriptText() const
{
    QWidget* e = ucScript1->ExistingEditor();
    return e ? static_cast<rtCM*>(e)->Text() : QString();
}

bool ucProfile::ScriptShown() const { return m_top->currentWidget() == ucScript1; }

void ucProfile::ShowSQL()
{
    if (Busy())
        return;
    ShowScript(QStringLiteral(" Script "), BuildProfileSQL());
}

void ucProfile::Apply()
{
    if (Busy() || !oraDatabase)
        return;
    // a new profile's typed name is upper-cased; an existing one keeps the name it was loaded with
    if (isCreateNew)
        txtProfileName->setText(txtProfileName->text().trimmed().toUpper());
    const QString name = isCreateNew ? txtProfileName->text() : m_loaded;
    if (name.isEmpty()) {
        Say(QStringLiteral("Please enter profile name!"));
        txtProfileName->setFocus();
        return;
    }
    const QString refusal = SecurityNames::Refusal({name});
    if (!refusal.isEmpty()) {
        Say(refusal);
        return;
    }
    const QString sql = BuildProfileSQL();
    // one statement: a limit typed with a ";" at its end is not cut off
    m_run.Apply(Worker(), oraDatabase, sql.isEmpty() ? QStringList() : QStringList{sql}, sql,
                [this](const AlterScriptRunner::Result& r) {
                    // what ran is now the loaded state, so a second Apply does not send it again
                    if (r.failedAt < 0 && !isCreateNew && r.ran > 0 && !m_run.StopRequested())
                        LoadProfileLimits(m_loaded);
                });
}

bool ucProfile::eventFilter(QObject* watched, QEvent* event)
{
    // closing the Create window during a run: it closes once the statement has ended
    if (event->type() == QEvent::Close && watched == parentWidget() && m_run.Busy()) {
        event->ignore();
        connect(this, &ucProfile::Idle, watched, [w = static_cast<QWidget*>(watched)] { QTimer::singleShot(0, w, [w] { w->close(); }); },
                Qt::SingleShotConnection);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
