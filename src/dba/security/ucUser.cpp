#include "dba/security/ucUser.h"

#include "common/ColorThemes.h"
#include "common/DialogOpeners.h"
#include "common/HelpPages.h"
#include "common/PasswordMask.h"
#include "controls/editor/rtCM.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/treegrid/TreeGridView.h"
#include "controls/treegrid/ucMyGrid3.h"
#include "dba/security/RoleStatements.h"
#include "dba/security/SecurityNames.h"
#include "dba/security/TabbedScriptArea.h"
#include "dba/security/ToolbarTips.h"
#include "dba/security/SecurityButtonRow.h"
#include "dba/security/UserDdlScript.h"
#include "dba/security/UserGeneralPage.h"
#include "dba/security/UserList.h"
#include "dba/security/UserStatements.h"
#include "dba/security/ucRoleDetails.h"
#include "objects/FetchChain.h"
#include "objects/PanelFetch.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "platform/SessionQueue.h"
#include "platform/WorkerThread.h"
#include "schema/AlterScriptRunner.h"
#include "schema/LookupCombo.h"
#include "schema/ScriptPane.h"
#include "schema/frmCreateUser.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Loads where only the latest asked for matters (the panels keep their own).
enum LoadKind { kGeneralLoad = 1, kScriptLoad };
} // namespace

namespace {
const QString kToolbarImages = QStringLiteral("ilucObjToolbar");

void Say(const QString& text, QWidget* parent) { Dialogs::Get().MsgBox(PasswordMask::Mask(text), Mb::OKOnly, QString(), parent); }
} // namespace

ucUser::ucUser(QWidget* parent)
    : QWidget(parent),
      m_run({this, [this](bool busy) { SetBusy(busy); }, [this] { emit Idle(); },
             [this](const QString& caption, const QString& text) { return ShowPane(caption, text); }, QStringLiteral("user manager")})
{
    setObjectName(QStringLiteral("ucUser1"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    m_split = new BrowserSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("picV"));
    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(6);
    outer->addWidget(m_split);

    m_listBox = new QWidget(m_split);
    auto* lb = new QVBoxLayout(m_listBox);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->setSpacing(2);
    tbUsers = new KeyedToolbar(m_listBox);
    tbUsers->setObjectName(QStringLiteral("tbUsers"));
    tbUsers->setIconSize(QSize(16, 16));
    const struct {
        const char *key, *image, *tip;
    } buttons[] = {{"refresh", "REFRESH", "Refresh"}, {"search", "FILTER", "Search"}, {"new", "NEW", "Create new User"},
                   {"newas", "NEWAS", "New As"},      {"delete", "DROP", "Delete selected User(s)"},
                   {"lock", "USERL", "Lock the selected users"}, {"unlock", "USERU", "Unlock the selected users"},
                   {"switch", "SWITCH", "Swtich the user listview"}};
    for (const auto& b : buttons)
        tbUsers->AddButton(QString::fromLatin1(b.key), IconRegistry::Instance().Icon(kToolbarImages, QString::fromLatin1(b.image)),
                           QString::fromLatin1(b.tip));
    connect(tbUsers, &KeyedToolbar::ButtonClick, this, &ucUser::ToolbarClick);
    ToolbarTips::Watch(tbUsers);
    lb->addWidget(tbUsers);
    lvUsers = new ucMyGrid3(m_listBox);
    lvUsers->setObjectName(QStringLiteral("lvUsers"));
    lvUsers->SetRowMode(true);
    lvUsers->SetMultiSelect(true);
    lvUsers->SetStretchLastColumnToFit(true);
    lvUsers->SetGridLines(false);
    lvUsers->SetHideGroupingBox(false);
    lb->addWidget(lvUsers, 1);
    lvUsers->installEventFilter(this);
    connect(lvUsers, &ucMyGrid3::SelectionChange, this, [this](int, int) { LoadSelectedRow(); });
    connect(lvUsers, &ucMyGrid3::KeyDown, this, [this](int, int shift) { bKeyHeld = (shift & 1) || (shift & 2); });
    connect(lvUsers, &ucMyGrid3::KeyUp, this, [this](int, int) { bKeyHeld = false; });
    // a press on the first row loads it, also when it is selected already
    connect(lvUsers, &ucMyGrid3::MouseDown, this, [this](int, int, double, double) {
        if (lvUsers->rows() >= 1 && lvUsers->MouseRow() == 1 && lvUsers->Row() == 1)
            LoadSelectedRow();
    });
    connect(lvUsers, &ucMyGrid3::HeaderRightClick, this, [this](double, double) { HeaderMenu(); });
    // the status icon before the name, from the toolbar's images
    connect(lvUsers, &ucMyGrid3::DrawMyImage, this,
            [this](int row, int col, QPainter* p, int x, int y, int, int h, bool, bool, bool, qint64, bool&, int& indent, int&, bool) {
                if (col != 1 || row < 1 || row > lvUsers->rows() || lvUsers->RowIsGroup(row))
                    return;
                const QString key = lvUsers->RowTag(row);
                if (key.isEmpty())
                    return;
                IconRegistry::Instance().Icon(kToolbarImages, key).paint(p, QRect(x + 2, y + (h - 16) / 2, 16, 16));
                indent = 20;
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
    General = new UserGeneralPage(m_pages);
    ucRoleDetails1 = new ucRoleDetails(m_pages);
    m_pages->addWidget(General);
    m_pages->addWidget(ucRoleDetails1);
    dl->addWidget(m_top, 1);
    // a click, the wheel or the arrow keys: the page follows the tab
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0)
            SelectTab(TabStrip1->tabData(i).toString());
    });
    // a click on the tab already chosen changes nothing, yet counts as a click
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i >= 0 && i == TabStrip1->currentIndex())
            SelectTab(TabStrip1->tabData(i).toString());
    });

    auto* row = new SecurityButtonRow(detail);
    m_buttons = row;
    cmdShowSQL = row->Left(QStringLiteral("Show SQL"), QStringLiteral("cmdShowSQL"));
    cmdRefresh = row->Left(QStringLiteral("Refresh"), QStringLiteral("cmdRefresh"));
    cmdHelp = row->Right(QStringLiteral("Help"), QStringLiteral("cmdHelp"));
    cmdCreate = row->Right(QStringLiteral("Apply"), QStringLiteral("cmdCreate"));
    dl->addWidget(m_buttons);
    connect(cmdShowSQL, &QPushButton::clicked, this, &ucUser::ShowSQL);
    connect(cmdRefresh, &QPushButton::clicked, this, &ucUser::RefreshClick);
    connect(cmdCreate, &QPushButton::clicked, this, &ucUser::Apply);
    connect(cmdHelp, &QPushButton::clicked, this, [] { HelpPages::ShowHelpPage(QStringLiteral("crUser.html")); });

    // a double click on the bar beside the tabs puts it back at a narrow list
    connect(m_split, &BrowserSplitter::DoubleClicked, this, [this] {
        if (!bDetailedList)
            m_split->MoveBar(Twips::ToPixelsX(2500) - m_split->x());
    });
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_listBox->setMinimumWidth(Twips::ToPixelsX(2000));
    m_panels = std::make_unique<PanelHost>(m_kind, m_mode);
}

ucUser::~ucUser()
{
    if (QWidget* w = parentWidget())
        w->removeEventFilter(this);
    // a running statement ends before the panels and the worker go; no event loop runs in a
    // destructor
    if (m_worker)
        m_worker->Queue().Drain();
}

void ucUser::SetDatabase(const OraDatabasePtr& db) { m_db = db; }

void ucUser::SetWorker(WorkerThread* worker) { m_worker = worker; }

WorkerThread& ucUser::Worker()
{
    if (m_worker)
        return *m_worker;
    m_ownWorker = std::make_unique<WorkerThread>();
    m_worker = m_ownWorker.get();
    return *m_worker;
}

bool ucUser::Busy() const
{
    return m_run.Busy() || m_generalLoading || m_scriptLoading || (m_panels && m_panels->Loading());
}

void ucUser::ShowLoading()
{
    // the list and the tabs stay live, so that another pick or tab may replace the load
    const bool loading = m_generalLoading || m_scriptLoading || (m_panels && m_panels->Loading());
    for (QWidget* w : {static_cast<QWidget*>(General), static_cast<QWidget*>(ucRoleDetails1)}) {
        w->setEnabled(!m_generalLoading);
        if (m_generalLoading)
            w->setCursor(Qt::WaitCursor);
        else
            w->unsetCursor();
    }
    if (rtScript) {
        rtScript->setEnabled(!m_scriptLoading);
        if (m_scriptLoading)
            rtScript->setCursor(Qt::WaitCursor);
        else
            rtScript->unsetCursor();
    }
    // Refresh may replace the load; what writes or shows the script waits for it
    m_buttons->setEnabled(!m_run.Busy());
    for (QWidget* b : {static_cast<QWidget*>(cmdShowSQL), static_cast<QWidget*>(cmdCreate)})
        b->setEnabled(!loading);
    if (!Busy())
        emit Idle();
}

void ucUser::SetBusy(bool busy)
{
    for (QWidget* w : {static_cast<QWidget*>(tbUsers), static_cast<QWidget*>(lvUsers), static_cast<QWidget*>(TabStrip1),
                       static_cast<QWidget*>(m_pages), m_buttons})
        w->setEnabled(!busy);
    if (!busy)
        ShowLoading();
    if (!busy && m_closePending) {
        m_closePending = false;
        if (QWidget* w = parentWidget())
            QTimer::singleShot(0, w, [w] { w->close(); });
    }
}

bool ucUser::eventFilter(QObject* watched, QEvent* event)
{
    // closing the host during a run: the run ends after its statement, then the host closes
    if (event->type() == QEvent::Close && watched == parentWidget() && m_run.Busy()) {
        m_run.RequestStop();
        m_closePending = true;
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::Resize && watched == lvUsers)
        FitNameColumn();
    return QWidget::eventFilter(watched, event);
}

void ucUser::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LimitListWidth();
}

void ucUser::LimitListWidth()
{
    if (bDetailedList) {
        m_listBox->setMaximumWidth(QWIDGETSIZE_MAX);
        return;
    }
    const int most = qMax(m_listBox->minimumWidth(), width() * 8 / 10 - m_split->x());
    m_listBox->setMaximumWidth(most);
    // the new maximum shrinks the list but leaves the bar where it was
    if (m_listBox->isVisible() && m_split->BarPos() > most)
        m_split->MoveBar(most);
}

void ucUser::InitObject(const QString& kind, const QString& mode)
{
    m_kind = kind;
    m_mode = mode;
    if (bInitialized) {
        // a Create window used again starts from a new one, not from the last template
        if (!Editing())
            ResetDefinition();
        return;
    }
    bInitialized = true;
    // a window that holds the manager alone (the Create windows) waits for its run to end
    if (QWidget* w = parentWidget(); w && w->isWindow())
        w->installEventFilter(this);
    m_panels = std::make_unique<PanelHost>(m_kind, m_mode);
    m_panels->SetParent(m_pages);
    m_panels->SetContext(TabPanelContext{m_db, &Worker(), m_kind, m_mode, [this] { ShowLoading(); }});
    m_panels->OnCreated([this](const QString& key, TabPanel* p) { PanelCreated(key, p); });
    General->SetLookups(m_db, &Worker());
    const bool user = IsUser();
    tbUsers->Button(QStringLiteral("new"))->setToolTip(user ? QStringLiteral("Create new User") : QStringLiteral("Create new Role"));
    tbUsers->Button(QStringLiteral("delete"))->setToolTip(user ? QStringLiteral("Delete selected User(s)") : QStringLiteral("Delete selected Role(s)"));
    tbUsers->SetButtonVisible(QStringLiteral("lock"), user);
    tbUsers->SetButtonVisible(QStringLiteral("unlock"), user);
    ucRoleDetails1->InitObjects(m_mode);
    General->SetNewMode(!Editing());
    BuildTabs();
    if (!Editing()) {
        m_listBox->hide();
        General->ResetUserDefinition();
        ucRoleDetails1->Reset();
        cmdRefresh->setText(QStringLiteral("Reset"));
        cmdCreate->setText(QStringLiteral("Create"));
    } else {
        // nothing shows until a user is chosen
        General->ClearCopy();
        for (QComboBox* c : {static_cast<QComboBox*>(General->cmbProfile), static_cast<QComboBox*>(General->cmbDefault),
                             static_cast<QComboBox*>(General->cmbTemp)})
            c->setEditText(QString());
        m_listBox->show();
        cmdRefresh->setText(QStringLiteral("Refresh"));
        cmdCreate->setText(QStringLiteral("Apply"));
        m_split->setSizes({Twips::ToPixelsX(3500), qMax(400, width() - Twips::ToPixelsX(3500))});
        LoadUserList(QString());
    }
    ShowTab(QStringLiteral("General"));
}

QStringList ucUser::TabKeys() const
{
    QStringList keys;
    for (int i = 0; i < TabStrip1->count(); ++i)
        keys << TabStrip1->tabData(i).toString();
    return keys;
}

void ucUser::BuildTabs()
{
    const QSignalBlocker block(TabStrip1);
    while (TabStrip1->count() > 0)
        TabStrip1->removeTab(0);
    for (const QString& key : PanelHost::TabKeys(m_kind, m_mode)) {
        const int i = TabStrip1->addTab(PanelHost::Caption(key));
        TabStrip1->setTabData(i, key);
    }
    if (Editing())
        TabStrip1->setTabData(TabStrip1->addTab(QStringLiteral("Script")), QStringLiteral("Script"));
    m_pages->setCurrentWidget(IsUser() ? static_cast<QWidget*>(General) : static_cast<QWidget*>(ucRoleDetails1));
}

void ucUser::ShowTab(const QString& key)
{
    for (int i = 0; i < TabStrip1->count(); ++i) {
        const bool on = TabStrip1->tabData(i).toString() == key;
        // the shared list's red ball reads as a failure: the selected tab alone shows the green one
        TabStrip1->setTabIcon(i, on ? IconRegistry::Instance().Icon(QStringLiteral("ilTabStatus"), QStringLiteral("GREENBALL")) : QIcon());
        if (on && TabStrip1->currentIndex() != i) {
            const QSignalBlocker block(TabStrip1);
            TabStrip1->setCurrentIndex(i);
        }
    }
    QWidget* page = nullptr;
    if (key == QLatin1String("General"))
        page = IsUser() ? static_cast<QWidget*>(General) : static_cast<QWidget*>(ucRoleDetails1);
    else if (key == QLatin1String("Script"))
        page = rtScript;
    else if (TabPanel* p = m_panels->Panel(key))
        page = p->Widget();
    if (page)
        m_pages->setCurrentWidget(page);
    m_top->setCurrentWidget(m_tabArea);
}

void ucUser::PanelCreated(const QString&, TabPanel* panel)
{
    if (QWidget* w = panel->Widget()) {
        m_pages->addWidget(w);
        if (ColorIndex >= 0)
            ColorThemes::ColorControls(panel->GetControls(), ColorIndex);
    }
}

void ucUser::SelectTab(const QString& key)
{
    if (m_run.Busy())
        return;
    // the panel's load comes back by itself, the panel greyed meanwhile
    m_panels->Select(key);
    ShowLoading();
    if (key == QLatin1String("Script"))
        LoadScriptTab();
    ShowTab(key);
}

void ucUser::LoadScriptTab()
{
    if (!rtScript) {
        rtScript = new rtCM(m_pages);
        rtScript->setObjectName(QStringLiteral("rtScript"));
        rtScript->SetLocked(true);
        m_pages->addWidget(rtScript);
    }
    // the whole selection: one extended meanwhile on another tab is shown too
    const QStringList names = SelectedNames();
    if (!Editing() || m_scriptMarker == names.join(u'\n'))
        return;
    m_scriptMarker = names.join(u'\n');
    if (!m_db)
        return;
    // built on the worker as one request; a newer selection takes its place while it waits
    struct Built {
        QString text, error;
    };
    auto built = std::make_shared<Built>();
    const OraDatabasePtr db = m_db;
    const bool user = IsUser();
    m_scriptLoading = true;
    ShowLoading();
    Worker().Queue().Post(
        this,
        [db, user, names, built] {
            built->text = UserDdlScript::Build(user, names, [&db](const PanelQuery& q) { return FetchChain::OnWorker(db, q); },
                                               built->error);
        },
        [this, built] {
            m_scriptLoading = false;
            rtScript->SetText(built->text);
            ShowLoading();
            if (built->text.isEmpty() && !built->error.isEmpty())
                Say(built->error, this);
        },
        kScriptLoad);
}

void ucUser::LoadUserList(const QString& filter, std::function<void()> then)
{
    if (!m_db)
        return;
    const bool role = !IsUser();
    const bool detailed = bDetailedList;
    m_run.Begin();
    PanelFetch::Post(Worker(), this, m_db,
                     PanelQuery{UserList::Query(role, detailed), {{QStringLiteral("object"), UserList::Pattern(filter)}}},
                     [this, role, then = std::move(then)](const PanelFetch& f) {
                         m_run.End();
                         if (!f.ok) {
                             Say(TabPanels::Failure(f), this);
                             return;
                         }
                         FillUserList(role, f);
                         if (then)
                             then();
                     });
}

void ucUser::FillUserList(bool role, const PanelFetch& f)
{
    const QStringList columns = UserList::Columns(role, bDetailedList);
    const QVector<UserList::Row> rows = UserList::Rows(role, bDetailedList, f.fields, f.rows);
    const QSignalBlocker block(lvUsers);
    lvUsers->SetRedraw(false);
    // every load lays the columns out anew: no grouping, every one shown but "Tag"
    for (int c = 1; c <= lvUsers->cols(); ++c)
        lvUsers->SetColumnIsGrouped(QString::number(c), false);
    lvUsers->Clear(true, bDetailedList);
    lvUsers->setCols(int(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        lvUsers->SetColumnVisible(c + 1, true);
        lvUsers->SetTextMatrix(0, c + 1, columns[c]);
        lvUsers->SetColumnSortType(c + 1, UserList::IsDateColumn(columns[c]) ? 200 : 0);
    }
    lvUsers->SetColumnVisible(int(columns.size()), false);
    lvUsers->setRows(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].cells.size(); ++c)
            lvUsers->SetTextMatrix(r + 1, c + 1, rows[r].cells[c]);
        lvUsers->SetRowTag(r + 1, rows[r].icon);
    }
    lvUsers->SetRedraw(true);
    // the names alone fill the list beside the tabs; the detailed one scrolls its columns
    lvUsers->SetScrollBars(bDetailedList ? 3 : 2);
    if (!rows.isEmpty() && bDetailedList) {
        lvUsers->AutosizeCols(150);
        lvUsers->SetColWidth(1, lvUsers->ColWidth(1) + 24);
    }
    lvUsers->SetColWidth(int(columns.size()), 0);
    FitNameColumn();
}

void ucUser::FitNameColumn()
{
    if (!bDetailedList && lvUsers->cols() > 0)
        lvUsers->SetColWidth(1, qMax(60, lvUsers->Grid()->viewport()->width()));
}

int ucUser::RowOf(const QString& name) const
{
    const int tag = lvUsers->cols();
    for (int r = 1; r <= lvUsers->rows(); ++r)
        if (!lvUsers->RowIsGroup(r) && lvUsers->TextMatrix(r, tag) == name)
            return r;
    return 0;
}

QString ucUser::CurrentName() const
{
    const int r = lvUsers->Row();
    if (r < 1 || r > lvUsers->rows() || lvUsers->RowIsGroup(r))
        return QString();
    return lvUsers->TextMatrix(r, lvUsers->cols());
}

QStringList ucUser::SelectedNames() const
{
    QStringList names;
    const int tag = lvUsers->cols();
    for (int r : lvUsers->SelectedRows())
        if (!lvUsers->RowIsGroup(r))
            names << lvUsers->TextMatrix(r, tag);
    return names;
}

bool ucUser::SelectName(const QString& name)
{
    const int r = RowOf(name);
    if (r < 1)
        return false;
    lvUsers->SetRow(r);
    LoadSelectedRow();
    return true;
}

void ucUser::LoadSelectedRow()
{
    // the script shows the whole selection, also while it is being extended; a pick during
    // a load replaces it
    if (m_run.Busy() || lvUsers->rows() < 1 || (bKeyHeld && m_panels->Current() != QLatin1String("Script")))
        return;
    if (QWidget* e = frmScript->ExistingEditor())
        static_cast<rtCM*>(e)->SetText(QString());
    // the emptied pane gives way to the tabs of the one chosen now
    m_top->setCurrentWidget(m_tabArea);
    const QString name = CurrentName();
    if (!name.isEmpty())
        LoadDetails(name);
}

void ucUser::LoadDetails(const QString& name)
{
    if (!m_db)
        return;
    // queued: the General page, then the current tab's panel behind it; a newer pick takes
    // the place of each while it waits
    // the same one asked again while it is on its way (a click and the selection it makes)
    // waits for that answer
    if (!m_generalLoading || m_generalName != name) {
        m_generalLoading = true;
        m_generalName = name;
        ShowLoading();
        PanelFetch::Post(Worker(), this, m_db, IsUser() ? UserGeneralPage::DefinitionQuery(name) : ucRoleDetails::DetailQuery(name),
                         [this, name](const PanelFetch& f) {
                             m_generalLoading = false;
                             ShowGeneral(f, name);
                             ShowLoading();
                         },
                         kGeneralLoad);
    }
    m_panels->Load(name);
    ShowLoading();
    m_scriptMarker.clear();
    if (m_panels->Current() == QLatin1String("Script"))
        LoadScriptTab();
}

void ucUser::ShowGeneral(const PanelFetch& f, const QString& name)
{
    if (IsUser())
        General->ShowDefinition(f, name);
    else
        ucRoleDetails1->ShowDetail(f, name);
}

void ucUser::CopyUser(const QString& name)
{
    if (!m_db || name.isEmpty())
        return;
    m_generalLoading = true;
    m_generalName.clear();
    ShowLoading();
    PanelFetch::Post(Worker(), this, m_db, IsUser() ? UserGeneralPage::DefinitionQuery(name) : ucRoleDetails::DetailQuery(name),
                     [this, name](const PanelFetch& f) {
                         m_generalLoading = false;
                         ShowGeneral(f, name);
                         // the copy takes the template's settings, never its name or password
                         if (IsUser())
                             General->ClearCopy();
                         else
                             ucRoleDetails1->ClearCopy();
                         ShowLoading();
                     },
                     kGeneralLoad);
    m_panels->Copy(name);
    ShowLoading();
}

void ucUser::RefreshClick()
{
    // pressed again during a load: the newer load takes its place
    if (m_run.Busy())
        return;
    if (!Editing()) {
        ResetDefinition();
        return;
    }
    m_panels->ClearMarkers();
    LoadSelectedRow();
}

void ucUser::ResetDefinition()
{
    BusyScope busy(m_run);
    WaitCursor wait;
    General->ResetUserDefinition();
    ucRoleDetails1->Reset();
    m_panels->Reset();
}

bool ucUser::CheckDefinition()
{
    return IsUser() ? General->CheckUserDefinition(!Editing()) : ucRoleDetails1->DataValidation();
}

bool ucUser::BuildScript(ChangeScript& script, QString& refusal)
{
    script = ChangeScript();
    QString grantee;
    if (IsUser()) {
        const UserPage page = General->Page();
        refusal = UserStatements::Refusal(page);
        if (!refusal.isEmpty())
            return false;
        script.own = UserStatements::Compose(page, General->Record(), !Editing());
        grantee = page.name;
    } else {
        const RolePage page = ucRoleDetails1->Page();
        refusal = RoleStatements::Refusal(page);
        if (!refusal.isEmpty())
            return false;
        script.own = RoleStatements::Compose(page, ucRoleDetails1->Record(), !Editing());
        grantee = page.name;
    }
    script.blankAfterOwn = !Editing();
    if (SecurityNames::Refusal({grantee}).isEmpty())
        script.sections = m_panels->Sections(grantee);
    return true;
}

rtCM* ucUser::ShowPane(const QString& caption, const QString& text) { return m_top->ShowScript(caption, text, ColorIndex); }

QString ucUser::ScriptCaption() const { return m_top->ScriptCaption(); }

QString ucUser::ScriptText() const { return m_top->ScriptText(); }

bool ucUser::ScriptShown() const { return m_top->ScriptShown(); }

void ucUser::ShowSQL()
{
    if (Busy())
        return;
    ChangeScript s;
    QString refusal;
    if (!BuildScript(s, refusal)) {
        Say(refusal, this);
        return;
    }
    ShowPane(QStringLiteral(" Script "), PasswordMask::Mask(s.Text()));
}

void ucUser::Apply()
{
    if (Busy() || !m_db)
        return;
    if (!CheckDefinition())
        return;
    ChangeScript s;
    QString refusal;
    if (!BuildScript(s, refusal)) {
        Say(refusal, this);
        return;
    }
    m_run.Apply(Worker(), m_db, s.Statements(), s.Text(), [this](const AlterScriptRunner::Result& r) { AfterRun(r.ran > 0); });
}

void ucUser::AfterRun(bool anyRan)
{
    // a window closing meanwhile goes at once
    if (!anyRan || m_closePending || m_run.StopRequested())
        return;
    if (!Editing()) {
        // what was created exists now: a second Create starts from a new one
        ResetDefinition();
        return;
    }
    const QString name = Selected();
    LoadUserList(QString(), [this, name] {
        if (name.isEmpty())
            return;
        const int row = RowOf(name);
        if (row > 0) {
            const QSignalBlocker block(lvUsers);
            lvUsers->SetRow(row);
        }
        LoadDetails(name);
    });
}

void ucUser::ToolbarClick(const QString& key)
{
    // the list's own work waits for an Apply, not for the chosen one being read
    if (m_run.Busy())
        return;
    const QStringList names = SelectedNames();
    const QString kind = IsUser() ? QStringLiteral("USER") : QStringLiteral("ROLE");
    const auto batch = [&](const QString& type, const QString& operation) {
        if (names.isEmpty())
            return;
        DialogRequest r;
        r.database = m_db;
        r.objectType = type;
        r.names = UserList::TabList(names);
        r.closeAfterRun = true;
        r.operation = operation;
        r.allObjects = false;
        r.noLoad = true;
        r.sessionWorker = &Worker();
        DialogOpeners::Open(QStringLiteral("ShowDropObjects"), r);
        LoadUserList(QString());
    };
    if (key == QLatin1String("new")) {
        frmCreateUser::ShowShared(kind, m_db, QString());
        LoadUserList(QString());
    } else if (key == QLatin1String("newas")) {
        const QString name = CurrentName();
        if (lvUsers->rows() > 0 && !name.isEmpty())
            frmCreateUser::ShowShared(kind, m_db, name);
        LoadUserList(QString());
    } else if (key == QLatin1String("delete")) {
        batch(kind, QStringLiteral("DROP"));
    } else if (key == QLatin1String("lock") || key == QLatin1String("unlock")) {
        batch(QStringLiteral("USER"), key.toUpper());
    } else if (key == QLatin1String("refresh")) {
        LoadUserList(QString());
    } else if (key == QLatin1String("switch")) {
        bDetailedList = !bDetailedList;
        if (bDetailedList) {
            m_splitSizes = m_split->sizes();
            m_split->setOrientation(Qt::Vertical);
            LimitListWidth();
            const int h = m_split->height();
            m_split->setSizes({h / 3, h - h / 3});
        } else {
            m_split->setOrientation(Qt::Horizontal);
            LimitListWidth();
            if (m_splitSizes.size() == 2)
                m_split->setSizes(m_splitSizes);
        }
        LoadUserList(QString());
    } else if (key == QLatin1String("search")) {
        bool ok = false;
        const QString answer = Dialogs::Get()
                                   .InputBox(IsUser() ? QStringLiteral("Username contains:") : QStringLiteral("Role contains:"),
                                             QStringLiteral("Search"), QStringLiteral("%"), &ok, this)
                                   .trimmed();
        if (ok && !answer.isEmpty())
            LoadUserList(answer);
    }
}

void ucUser::HeaderMenu()
{
    // in the detailed list the rows group by a column the user picks
    if (!bDetailedList)
        return;
    const int col = lvUsers->MouseCol();
    QMenu menu(this);
    QAction* group = nullptr;
    if (col >= 1 && col < lvUsers->cols())
        group = menu.addAction(QStringLiteral("Group by ") + lvUsers->TextMatrix(0, col));
    QAction* none = menu.addAction(QStringLiteral("No grouping"));
    none->setEnabled(!lvUsers->GetGroupedColumns().isEmpty());
    QAction* chosen = menu.exec(QCursor::pos());
    if (chosen && chosen == group)
        GroupBy(col);
    else if (chosen == none)
        GroupBy(0);
}

void ucUser::GroupBy(int col)
{
    if (!bDetailedList)
        return;
    for (int c = 1; c <= lvUsers->cols(); ++c)
        lvUsers->SetColumnIsGrouped(QString::number(c), c == col);
}
