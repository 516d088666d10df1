#include "sql/SQLform.h"

#include "common/BindParameters.h"
#include "common/ColorThemes.h"
#include "common/DropdownRecentList.h"
#include "common/PendingRows.h"
#include "common/RecentLists.h"
#include "controls/sqltext/StatementSplitter.h"
#include "objects/ucObjFm.h"
#include "scripts/ucSelTable.h"
#include "common/FileFilters.h"
#include "common/FileInfo.h"
#include "common/LogonHost.h"
#include "common/MainOptions.h"
#include "common/MainWindowHost.h"
#include "common/ProgramState.h"
#include "common/SessionRoutines.h"
#include "common/TextUtil.h"
#include "common/modProperties.h"
#include "controls/editor/EditorCommands.h"
#include "controls/editor/dropdown/ucMDropdown.h"
#include "controls/editor/rtCM.h"
#include "controls/shared/cNoStatusBar.h"
#include "controls/shared/ucDropdown.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "sql/LastOpenList.h"
#include "sql/SqlSplitterBar.h"
#include "sql/SqlToolbarDef.h"
#include "sql/SqlWindowCaption.h"
#include "sql/SqlWindowClose.h"
#include "sql/SqlWindowControls.h"
#include "sql/SqlSidePanels.h"
#include "sql/SqlWindowFiles.h"
#include "sql/SqlWindowLayout.h"
#include "sql/SqlTabMenu.h"
#include "sql/SqlQuickFind.h"
#include "controls/shared/StatusPanels.h"
#include "platform/WorkerThread.h"
#include "sql/engine/TransactionState.h"
#include "sql/engine/WorksheetEngine.h"
#include "sql/frmVariables.h"
#include "sql/worksheet/ToolbarButtons.h"
#include "sql/worksheet/ucWS.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace {
const QString kRunning = QStringLiteral("Query is running, please wait.");

int px(int twips) { return Twips::ToPixelsX(twips); }

std::function<void(QWidget*)>& LogViewer()
{
    static std::function<void(QWidget*)> opener;
    return opener;
}

void Pump() { QCoreApplication::processEvents(); }

QString ErrorText(const std::exception& e) { return OraError::TextOf(e); }
} // namespace

void SQLform::SetLogViewer(std::function<void(QWidget*)> opener) { LogViewer() = std::move(opener); }

SQLform::SQLform(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SQLform"));
    setWindowTitle(QStringLiteral("SQLWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Taken when the window is made, before any session is opened for it.
    isAutoCommit = gAutoCommit;
    BuildControls();
    connect(qApp, &QApplication::focusChanged, this, &SQLform::OnFocusChanged);
}

SQLform::~SQLform()
{
    disconnect(qApp, nullptr, this, nullptr);
    for (auto it = m_ws.begin(); it != m_ws.end(); ++it)
        if (*it)
            (*it)->ClearObjects();
}

// ---------------------------------------------------------------------------------------------
// Controls



QAction* SQLform::Button(const QString& key) const
{
    return m_toolbar ? m_toolbar->findChild<QAction*>(key, Qt::FindDirectChildrenOnly) : nullptr;
}

void SQLform::CaptureToolbarTemplate()
{
    m_tbKeys.clear();
    m_tbEnabled.clear();
    m_tbValues.clear();
    m_tbImages.clear();
    for (int i = 0; i < m_buttons->ButtonCount(); ++i) {
        m_tbKeys << m_buttons->Key(i);
        m_tbEnabled << m_buttons->Enabled(i);
        m_tbValues << m_buttons->Value(i);
        m_tbImages << m_buttons->Image(i);
    }
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void SQLform::EnsureLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    Setup();
}

void SQLform::Setup()
{
    // Status bar with its six panels.
    m_status->Create(m_picStatus);
    m_status->setImageList(QStringLiteral("ilStatus"));
    m_status->AddPanel(cNoStatusBar::Sunken, QString(), -1, 100, false, false, 0, QStringLiteral("ROW"));
    m_status->AddPanel(cNoStatusBar::Sunken, QString(), -1, 100, false, false, 0, QStringLiteral("DURATION"));
    m_status->AddPanel(cNoStatusBar::Sunken, QString(), -1, 100, true, false, 0, QStringLiteral("RUN"));
    m_status->AddPanel(cNoStatusBar::Sunken, QString(), -1, 200, false, false, 0, QStringLiteral("POSITION"));
    m_status->AddPanel(cNoStatusBar::Sunken, QString(), -1, 150, false, false, 0, QStringLiteral("SAVETIME"));
    m_status->AddPanel(cNoStatusBar::Sunken, QString(), -1, 20, false, false, 0, QStringLiteral("LOG"));
    UpdatePanel(QStringLiteral("SAVETIME"), QStringLiteral("*"), QStringLiteral("SAVETIME"));
    m_status->setSizeGrip(true);
    m_picStatus->setFixedHeight(qMax(m_status->HeightPixels(), 20));
    m_picStatus->raise();

    // Quick-find row and its recent list.
    m_imgCloseCmd->setGeometry(px(50), 0, 16, 16);
    m_picV0->move(px(50) + 16 + px(50), 0);
    m_ucDDSearch->setGeometry(m_picV0->x() + m_picV0->width() + px(50), 0, px(2500), m_ucDDSearch->sizeHint().height());
    m_tbSearch->adjustSize();
    m_tbSearch->move(m_ucDDSearch->x() + m_ucDDSearch->width() + px(50), 0);
    m_picV->setGeometry(m_tbSearch->x() + m_tbSearch->width() + px(50), 0, px(150), 16);
    m_searchListFile = ProgramFolder::File(QStringLiteral("RecentObjects\\SQLWin.srh"));
    try {
        DropdownRecentList<ucDropdown> list(m_ucDDSearch);
        RecentLists::LoadDropdownFromFile(m_searchListFile, list, 30);
    } catch (const std::exception&) {
    }

    if (QAction* q = Button(QStringLiteral("sqldropdown")))
        q->setChecked(GetOrSaveProp(QStringLiteral("ShowSQLQuickFind"), QStringLiteral("1")) != QLatin1String("0"));
    SetLogPicture();
    if (oraDatabase)
        GetMySessionID(oraDatabase, mySid, mySerial);

    // The first worksheet, with the toolbar as it stands now as every worksheet's start.
    m_set.SetLoaded(true);
    CaptureToolbarTemplate();
    NewWorksheet();
    if (ucWS* ws = ActiveWorksheet())
        ws->SetIsChange(false);
    m_set.SetLoaded(false);
    m_initialized = true;
    UpdatePanel(QStringLiteral("SAVETIME"), QStringLiteral("File Last Modified Date"), QString());
    m_output.OutputBuffer = QStringLiteral("1000000");
    WatchTransaction();
    SetStopButton(true);
    LayoutWindow();
}

void SQLform::Show()
{
    EnsureLoaded();
    ChildWindow::Show();
}

void SQLform::showEvent(QShowEvent* e)
{
    EnsureLoaded();
    QWidget::showEvent(e);
    LayoutWindow();
}

QString SQLform::Loaddb(const QString& server, const QString& user, const QString& pass)
{
    servername = server;
    username = user;
    password = pass;
    try {
        OraSessionPtr session;
        OraDatabasePtr db;
        OpenSession(server, user, pass, session, db);
        oraSession = session;
        oraDatabase = db;
        if (!isAutoCommit && !oraSession->InTransaction())
            oraSession->BeginTrans();
        WatchTransaction();
        return {};
    } catch (const std::exception& e) {
        hide();
        return QStringLiteral("Action Failed due to : ") + ErrorText(e);
    }
}

QString SQLform::ReLoaddb(const QString& server, const QString& user, const QString& pass)
{
    try {
        OraSessionPtr session;
        OraDatabasePtr db;
        OpenSession(server, user, pass, session, db);
        if (!isAutoCommit && !session->InTransaction())
            session->BeginTrans();
        oraSession = session;
        oraDatabase = db;
        servername = server;
        username = user;
        password = pass;
        WatchTransaction();
        return {};
    } catch (const std::exception& e) {
        return QStringLiteral("Action Failed due to : ") + ErrorText(e);
    }
}

QString SQLform::ConnectClick(const QString& server, const QString& user, const QString& password)
{
    LogonHost* logon = LogonHost::Get();
    if (!logon)
        return QStringLiteral("Connection Failed!");
    return logon->ConnectClick(this, server, user, password);
}

QString SQLform::reConnect()
{
    const QString failed = PromptReconnect();
    if (!failed.isEmpty())
        return failed;
    setWindowTitle(QStringLiteral("SQLWin:") + username + QLatin1Char('@') + servername);
    GetMySessionID(oraDatabase, mySid, mySerial);
    // Every worksheet moves to the new session: one window, one transaction.
    ResetSQLConnection();
    return {};
}

void SQLform::ResetSQLConnection()
{
    m_sqldynaset.reset();
    isSelectAnyTable = oraDatabase && CanSelectAnyTable(oraDatabase, username.toUpper());
    if (m_initialized) {
        if (oraDatabase)
            GetMySessionID(oraDatabase, mySid, mySerial);
        for (auto it = m_ws.begin(); it != m_ws.end(); ++it) {
            ucWS* ws = *it;
            if (!ws)
                continue;
            try {
                ws->oraSession = oraSession;
                ws->isSelectAnyTable = isSelectAnyTable;
                ws->ResetSQLConnection(oraDatabase, servername, username, password);
                ws->gOwner = username;
            } catch (const std::exception&) {
            }
        }
        // The object selector lists the new session's schema.
        if (m_objSelector) {
            try {
                m_objSelector->SetDynaset(oraDatabase, oraSession, username, password);
            } catch (const std::exception&) {
            }
        }
    }
    WatchTransaction();
    EnsureLoaded();
    SetOutput(false, QString());
    SetStopButton(true);
    // Loading the window brings it up in the frame, as a child window does when it loads.
    if (!isVisible())
        Show();
}

void SQLform::SetTextConnection(const OraDatabasePtr& db, const QString& owner)
{
    if (!m_initialized)
        return;
    for (auto it = m_ws.begin(); it != m_ws.end(); ++it) {
        if (ucWS* ws = *it) {
            ws->oraDatabase = db;
            ws->gOwner = owner;
        }
    }
}

void SQLform::WatchTransaction()
{
    if (m_trans)
        disconnect(m_trans, nullptr, this, nullptr);
    m_trans = oraSession ? TransactionState::For(oraSession) : nullptr;
    if (m_trans)
        connect(m_trans, &TransactionState::Changed, this, &SQLform::OnTransactionChanged);
    OnTransactionChanged(HasUncommittedWork());
}

bool SQLform::HasUncommittedWork() const
{
    return oraSession && TransactionState::For(oraSession)->isUpdated();
}

void SQLform::OnTransactionChanged(bool uncommitted)
{
    // Commit and rollback act on the window's session, whichever worksheet changed it.
    const bool on = uncommitted && !isAutoCommit;
    if (QAction* c = Button(QStringLiteral("commit")))
        c->setEnabled(on);
    if (QAction* r = Button(QStringLiteral("rollback")))
        r->setEnabled(on);
    // DDL of another window on this connection would commit them: it asks here first.
    if (on)
        PendingRows::Hold(oraDatabase.get(), this, [this] { return SettleBeforeDdl(); });
    else
        PendingRows::Release(this);
}

bool SQLform::SettleBeforeDdl()
{
    if (!HasUncommittedWork() || isAutoCommit)
        return true;
    const int answer = Dialogs::Get().MsgBox(QStringLiteral("The changes of this window are not committed yet, and the statements to run would"
                                                            " commit them.\r\n\r\nCommit the changes first? (No rolls them back.)"),
                                             Mb::YesNoCancel, windowTitle(), this);
    if (answer != Mb::Yes && answer != Mb::No)
        return false;
    try {
        answer == Mb::Yes ? oraSession->CommitTrans() : oraSession->ResetTrans();
        // the window's next changes wait for its Commit again, as after its own buttons
        oraSession->BeginTrans();
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(ErrorText(e), Mb::OKOnly | Mb::Critical, windowTitle(), this);
        return false;
    }
    TransactionState::For(oraSession)->SetUpdated(false);
    OnTransactionChanged(false);
    return true;
}

void SQLform::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Activated();
}

void SQLform::Activated()
{
    UpdateButtons();
    if (ucWS* ws = ActiveWorksheet())
        ws->setFocus();
    SetLogPicture();
}

// ---------------------------------------------------------------------------------------------
// Closing

void SQLform::SaveLastOpen()
{
    QStringList paths;
    for (int pos = 1; pos <= m_set.Count(); ++pos)
        if (ucWS* ws = Worksheet(m_set.IndexAt(pos)))
            paths << ws->SaveFilename();
    LastOpenList::Save(paths);
}

void SQLform::LoadLastOpen()
{
    EnsureLoaded();
    bool ok = true;
    QString error;
    const QStringList files = LastOpenList::Load(&ok, &error);
    if (!ok) {
        Dialogs::Get().MsgBox(error, Mb::OKOnly, QString(), this);
        return;
    }
    for (const QString& f : files) {
        OpenFileInNewWorksheet(f);
        Pump();
    }
}

bool SQLform::QueryClose()
{
    if (gLoadLastFiles) {
        SaveLastOpen();
        Pump();
    }
    SqlWindowClose::State s;
    s.anyRunning = IsAnyWorksheetRunning();
    // A value still in a result grid's editor is written before anything goes.
    if (!s.anyRunning && !EndGridEdits())
        return false;
    s.mySid = mySid;
    s.closeAsk = GetOrSaveProp(QStringLiteral("close_ask"), QStringLiteral("1"));
    s.tabCount = m_set.Count();
    switch (SqlWindowClose::Decide(s)) {
    case SqlWindowClose::First::RefuseRunning:
        Dialogs::Get().MsgBox(kRunning, Mb::OKOnly, QString(), this);
        return false;
    case SqlWindowClose::First::AskKill:
        if (Dialogs::Get().MsgBox(SqlWindowClose::RunningText(windowTitle(), mySid), Mb::YesNo, QString(), this)
            == Mb::Yes)
            KillSession(username, password, servername, mySid, mySerial);
        return false;
    case SqlWindowClose::First::CloseNow:
        return true;
    case SqlWindowClose::First::CloseAllSilent:
        return CloseAllWorksheets(false);
    case SqlWindowClose::First::ShowDialog:
        break;
    }
    MainWindowHost* host = MainWindowHost::Get();
    int answer = host ? host->ShowCloseDialog(windowTitle()) : -1;
    if (answer < 0 || answer > 3)
        answer = 2; // no close dialog: close all tabs, each with its own save question
    const auto choice = SqlWindowClose::Choice(answer);
    bool closedAll = false;
    switch (choice) {
    case SqlWindowClose::Choice::Cancel:
        break;
    case SqlWindowClose::Choice::CurrentTab:
        CloseWorksheet(0, 0);
        break;
    case SqlWindowClose::Choice::SaveAll:
        closedAll = CloseAllWorksheets(true);
        break;
    case SqlWindowClose::Choice::Discard:
        DiscardAllWorksheets();
        closedAll = true;
        break;
    }
    return SqlWindowClose::ClosesAfter(choice, closedAll);
}

bool SQLform::EndGridEdits()
{
    for (int index : m_set.Indexes())
        if (ucWS* ws = Worksheet(index); ws && !ws->EndCellEdits())
            return false;
    return true;
}

bool SQLform::QueryReconnect()
{
    if (RunningRefused() || !EndGridEdits())
        return false;
    if (!SqlWindowClose::AskCommit(isAutoCommit, HasUncommittedWork()))
        return true;
    // The old session goes with the reconnect, and its changes with it unless committed.
    const int answer = Dialogs::Get().MsgBox(QStringLiteral("Do you want to commit the changes before reconnecting the window ?"),
                                             Mb::YesNoCancel, windowTitle(), this);
    if (answer == Mb::Cancel)
        return false;
    try {
        if (answer == Mb::Yes)
            oraSession->CommitTrans();
        else
            oraSession->ResetTrans();
        TransactionState::For(oraSession)->SetUpdated(false);
        OnTransactionChanged(false);
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox((answer == Mb::Yes ? QStringLiteral("The changes were not committed: ")
                                                 : QStringLiteral("The changes were not rolled back: "))
                                  + ErrorText(e),
                              Mb::OKOnly | Mb::Critical, windowTitle(), this);
        return false;
    }
    return true;
}

void SQLform::CloseWindow()
{
    if (m_released)
        return;
    m_released = true;
    Pump();
    MainWindowHost* host = MainWindowHost::Get();
    if (host && fidx > 0)
        host->DelTab(QString::number(fidx));
    // A session that a window opened from this one still works on keeps its transaction:
    // that window asks about it when it closes.
    if (oraSession && !SharesSession()) {
        // The session is released rolled back unless the user chose to commit; a commit or
        // rollback that fails is said, so nothing passes for done that was not.
        const bool ask = SqlWindowClose::AskCommit(isAutoCommit, HasUncommittedWork());
        const bool commit = ask
            && Dialogs::Get().MsgBox(SqlWindowClose::CommitQuestion(), Mb::YesNo, windowTitle(), this) == Mb::Yes;
        try {
            if (commit)
                oraSession->CommitTrans();
            else if (!isAutoCommit)
                oraSession->ResetTrans();
            TransactionState::For(oraSession)->SetUpdated(false);
        } catch (const std::exception& e) {
            if (ask)
                Dialogs::Get().MsgBox((commit ? QStringLiteral("The changes were not committed: ")
                                              : QStringLiteral("The changes were not rolled back: "))
                                          + ErrorText(e),
                                      Mb::OKOnly | Mb::Critical, windowTitle(), this);
        }
    }
    if (host)
        host->ResetButtons();
    SetTextConnection(nullptr, QString());
    if (!SharesDatabase())
        ClearParameters(oraDatabase);
    DiscardAllWorksheets();
    if (m_trans)
        disconnect(m_trans, nullptr, this, nullptr);
    m_trans = nullptr;
    m_sqldynaset.reset();
    oraDatabase.reset();
    oraSession.reset();
    emit Closed();
}

void SQLform::closeEvent(QCloseEvent* e)
{
    if (m_released) {
        e->accept();
        return;
    }
    if (m_closing || !QueryClose()) {
        e->ignore();
        return;
    }
    m_closing = true;
    CloseWindow();
    m_closing = false;
    e->accept();
}

void SQLform::CancelAndReconnect()
{
    if (mySid == -1) {
        Dialogs::Get().MsgBox(QStringLiteral("You don't have right to terminiate a running session, please "
                                             "contact your database administrator."),
                              Mb::OKOnly, QString(), this);
        return;
    }
    WaitCursor wait;
    Pump();
    m_toolbar->setEnabled(false);
    const QString question = windowTitle() + QStringLiteral(" is running ! ") + QStringLiteral("\r\n")
        + QStringLiteral("Cancel the query and reconnect it?");
    if (Dialogs::Get().MsgBox(question, Mb::YesNo, QString(), this) == Mb::Yes
        && KillSession(username, password, servername, mySid, mySerial)) {
        CancelAllWorksheetQueries();
        UpdatePanel(QStringLiteral("RUN"), QString(), QStringLiteral("-1"));
        // Let the killed statement's wait end before the session is replaced.
        for (int i = 0; i < 1000 && IsAnyWorksheetRunning(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        try {
            OraSessionPtr session;
            OraDatabasePtr db;
            OpenSession(servername, username, password, session, db);
            if (!isAutoCommit && !session->InTransaction())
                session->BeginTrans();
            if (!SharesDatabase())
                ClearParameters(oraDatabase);
            oraSession = session;
            oraDatabase = db;
            username = username.toUpper();
            ResetSQLConnection();
            UpdatePanel(QStringLiteral("RUN"), QStringLiteral("Query Cancelled"), QStringLiteral("GREEN"));
            Dialogs::Get().MsgBox(QStringLiteral("Query cancelled."), Mb::OKOnly, QString(), this);
        } catch (const std::exception& e) {
            UpdatePanel(QStringLiteral("RUN"), ErrorText(e), QStringLiteral("RED"));
        }
    }
    m_toolbar->setEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Worksheets

ucWS* SQLform::Worksheet(int index) const { return m_ws.value(index).data(); }

ucWS* SQLform::ActiveWorksheet() const { return Worksheet(m_set.SelectedIndex()); }

QString SQLform::NewWorksheet()
{
    const QString refused = m_set.RefusalText();
    if (!refused.isEmpty())
        return refused;
    if (m_set.Loaded() || m_set.IsEmpty()) {
        try {
            const int n = m_set.NextIndex();
            auto* ws = new ucWS(m_wsFrame);
            ws->setObjectName(QStringLiteral("ucWS1_%1").arg(n));
            m_ws.insert(n, ws);
            ws->gParent = this;
            ws->oraDatabase = oraDatabase;
            ws->oraSession = oraSession;
            ws->username = username;
            ws->password = password;
            ws->servername = servername;
            ws->ColorIndex = ColorIndex;
            ws->InitTB(m_buttons.get(), m_tbEnabled, m_tbValues, m_tbKeys, m_tbImages);
            ws->InitControl();
            ws->pAutoCom = isAutoCommit;
            ws->isSelectAnyTable = isSelectAnyTable;
            ws->gOwner = username;
            ConnectWorksheet(ws, n);
            ws->show();
            // A worksheet added at run time takes the window's theme like those it was loaded with.
            if (ColorIndex >= 0)
                ColorThemes::SetFormColor(this, ColorIndex, false);
            m_set.Append(n);
            SyncTabBar();
            // Taking the focus, the new worksheet puts its toolbar state on the toolbar and
            // the one that had it keeps its own.
            ShowSelectedWorksheet();
        } catch (const std::exception&) {
            return QStringLiteral("Too many Workspaces created!");
        }
    }
    m_set.SetLoaded(true);
    LayoutWindow();
    return {};
}

void SQLform::ConnectWorksheet(ucWS* ws, int n)
{
    connect(ws, &ucWS::OpenFileEvent, this, [this](const QString& f) {
        OpenFileFrom(f);
        Pump();
    });
    connect(ws, &ucWS::ChangeEditMode, this, [this, n](int mode) { OnChangeEditMode(n, mode); });
    connect(ws, &ucWS::KeyDown, this, [this, n](int code, int shift) {
        if (m_set.SelectedIndex() != n)
            return;
        const int target = m_set.KeySwitchTarget(code, shift);
        if (target == 0)
            return;
        SelectTab(target);
        if (ucWS* w = ActiveWorksheet()) {
            w->raise();
            w->setFocus();
        }
    });
    connect(ws, &ucWS::Change, this, [this, n] { OnWorksheetChange(n); });
    connect(ws, &ucWS::FileChange, this, [this, n](const QString& f) { OnFileChange(n, f); });
    connect(ws, &ucWS::LockExecuteChanged, this, [this, n](bool flag) { OnLockExecute(n, flag); });
    connect(ws, &ucWS::ExecuteStarted, this, &SQLform::OnExecuteStart);
    connect(ws, &ucWS::ExecuteFinished, this, [this, n] { OnExecuteCompleted(n); });
    connect(ws, &ucWS::DBMSOutputEnableEvent, this, [this](bool on) { SetOutput(on, QString()); });
    connect(ws, &ucWS::TransactionStateChanged, this, &SQLform::OnTransactionChanged);
    connect(ws, &ucWS::GetDragDropSQL, this, [this](QString& sql) { sql = DragDropSQL(); });
    connect(ws, &ucWS::AfterAddScriptLibrary, this, [this] {
        if (m_libPanel)
            m_libPanel->LoadScriptLibrary();
    });
}

void SQLform::DestroyWorksheet(int index)
{
    ucWS* ws = Worksheet(index);
    if (m_focusedWs == index)
        m_focusedWs = 0;
    if (m_rightPane == index)
        m_rightPane = 0;
    m_ws.remove(index);
    if (!ws)
        return;
    try {
        ws->ClearObjects();
    } catch (const std::exception&) {
    }
    ws->hide();
    ws->deleteLater();
}

void SQLform::SyncTabBar()
{
    m_syncingTabs = true;
    while (m_tabBar->count() > m_set.Count())
        m_tabBar->removeTab(m_tabBar->count() - 1);
    while (m_tabBar->count() < m_set.Count())
        m_tabBar->addTab(QString());
    const QString list = QStringLiteral("ilfrmSQLTab");
    for (int pos = 1; pos <= m_set.Count(); ++pos) {
        const WorksheetSet::Tab* t = m_set.TabAt(pos);
        m_tabBar->setTabText(pos - 1, t->caption);
        m_tabBar->setTabData(pos - 1, t->index);
        m_tabBar->setTabToolTip(pos - 1, t->toolTip);
        m_tabBar->setTabIcon(pos - 1, IconRegistry::Instance().Icon(list, t->image));
    }
    if (m_set.Selected() > 0)
        m_tabBar->setCurrentIndex(m_set.Selected() - 1);
    m_syncingTabs = false;
}

void SQLform::SetTabImage(int position, const QString& key)
{
    if (WorksheetSet::Tab* t = m_set.TabAt(position)) {
        if (t->image == key)
            return;
        t->image = key;
        SyncTabBar();
    }
}

void SQLform::SetTabCaption(int position, const QString& caption)
{
    if (WorksheetSet::Tab* t = m_set.TabAt(position)) {
        t->caption = caption;
        SyncTabBar();
    }
}

void SQLform::SetTabToolTip(int position, const QString& tip)
{
    if (WorksheetSet::Tab* t = m_set.TabAt(position)) {
        t->toolTip = tip;
        SyncTabBar();
    }
}

void SQLform::SelectTab(int position)
{
    if (position < 1 || position > m_set.Count())
        return;
    m_set.Select(position);
    SyncTabBar();
    ShowSelectedWorksheet();
}

void SQLform::OnTabChanged(int qtIndex)
{
    if (m_syncingTabs || m_isClosingAll || qtIndex < 0)
        return;
    m_set.Select(qtIndex + 1);
    ShowSelectedWorksheet();
}



QString SQLform::SetFileDialogFilter() const { return GetFileFilters(); }





bool SQLform::CloseWorksheet(int index, int tabPosition)
{
    if (m_set.IsEmpty())
        return true;
    // A worksheet is never destroyed under its own run (nor under a sibling's, which
    // locked it): its statements may still be on the stack.
    if (RunningRefused())
        return false;
    if (index == 0)
        index = m_set.SelectedIndex();
    if (tabPosition == 0)
        tabPosition = m_set.PositionOf(index);
    ucWS* ws = Worksheet(index);
    const WorksheetSet::Tab* tab = m_set.TabAt(tabPosition);
    if (ws && tab && ws->isChange()) {
        const QString caption = tab->caption;
        if (Dialogs::Get().MsgBox(caption + QStringLiteral(" has been modified, do you want to save it ?"), Mb::YesNo,
                                  QString(), this)
            == Mb::Yes) {
            // Yes means the text is kept: a Save As given up, or a write that failed,
            // keeps the worksheet open.
            const bool saved = ws->SaveFilename().isEmpty()
                ? SaveWorksheetAs(index, caption + QStringLiteral(".sql"), tabPosition)
                : SqlWindowFiles::WriteWorksheet(ws, ws->SaveFilename(), this);
            if (!saved)
                return false;
        }
    }
    const bool wasRight = index == m_rightPane;
    DestroyWorksheet(index);
    Pump();
    m_set.Remove(index);
    SyncTabBar();
    if (m_set.Count() < 2 || wasRight) {
        m_paneSplitter->move(0, 0);
        ArrangeWorksheets();
    }
    ShowSelectedWorksheet();
    m_set.SetLoaded(true);
    Pump();
    return true;
}

bool SQLform::CloseAllWorksheets(bool ask)
{
    if (RunningRefused())
        return false;
    if (ask && Dialogs::Get().MsgBox(QStringLiteral("Close all workspaces ?"), Mb::YesNo, QString(), this) != Mb::Yes)
        return false;
    m_isClosingAll = true;
    bool all = true;
    const int n = m_set.Count();
    for (int i = 0; i < n && !m_set.IsEmpty(); ++i) {
        if (!CloseWorksheet(m_set.IndexAt(1), 1)) {
            all = false;
            break;
        }
        Pump();
    }
    m_set.SetLoaded(true);
    m_isClosingAll = false;
    ShowSelectedWorksheet();
    return all && m_set.IsEmpty();
}

void SQLform::DiscardAllWorksheets()
{
    const int n = m_set.Count();
    for (int i = 0; i < n && !m_set.IsEmpty(); ++i) {
        const int index = m_set.IndexAt(1);
        DestroyWorksheet(index);
        m_set.Remove(index);
        SyncTabBar();
    }
}


bool SQLform::IsAnyWorksheetRunning() const
{
    for (int pos = 1; pos <= m_set.Count(); ++pos) {
        ucWS* ws = Worksheet(m_set.IndexAt(pos));
        try {
            if (ws && ws->IsRunning())
                return true;
        } catch (const std::exception&) {
        }
    }
    return false;
}

void SQLform::CancelAllWorksheetQueries()
{
    for (int index : m_set.Indexes())
        if (ucWS* ws = Worksheet(index))
            ws->SetQueryCancelled(true);
}

void SQLform::SetWorksheetsDragMode(bool enable, bool restorePanes)
{
    for (int index : m_set.Indexes())
        if (ucWS* ws = Worksheet(index))
            ws->EnableDragMode(enable);
    // After a drag the panels are back to manual drop mode.
    if (restorePanes) {
        if (m_objSelector)
            m_objSelector->SetOLEDropMode(1);
        if (m_libPanel)
            m_libPanel->SetOLEDropMode(1);
    }
}

void SQLform::SetStopButton(bool done)
{
    if (QAction* stop = Button(QStringLiteral("stop")))
        stop->setEnabled(mySid != -1 && !done);
}

QString SQLform::FileTime(const QString& path)
{
    if (path.trimmed().isEmpty())
        return {};
    QString created, lastWrite, lastAccess;
    qint64 size = 0;
    GetFileInfo(path, created, lastWrite, lastAccess, size);
    return lastWrite;
}

void SQLform::ShowFileSaveTime(const QString& path)
{
    UpdatePanel(QStringLiteral("SAVETIME"), FileTime(path), QString());
}

void SQLform::ShowSelectedSaveTime()
{
    ucWS* ws = ActiveWorksheet();
    ShowFileSaveTime(ws ? ws->SaveFilename() : QString());
}

void SQLform::UpdateMenu()
{
    if (fidx <= 0)
        return;
    SqlWindowCaption::Input in;
    in.fidx = fidx;
    in.username = username;
    in.servername = servername;
    in.hasTabs = !m_set.IsEmpty();
    if (in.hasTabs) {
        in.tabCaption = m_set.TabAt(m_set.Selected()) ? m_set.TabAt(m_set.Selected())->caption : QString();
        if (ucWS* ws = ActiveWorksheet())
            in.saveFilename = ws->SaveFilename();
    }
    in.showFullPath = gShowFullPath;
    if (MainWindowHost* host = MainWindowHost::Get())
        host->UpdateMenu(fidx, SqlWindowCaption::MenuText(in));
    setWindowTitle(SqlWindowCaption::WindowCaption(in));
}

QString SQLform::GetCurrentFile() const
{
    ucWS* ws = ActiveWorksheet();
    return ws ? ws->SaveFilename() : QString();
}

int SQLform::EditorMode() const
{
    ucWS* ws = ActiveWorksheet();
    return ws ? ws->EditorMode() : 0;
}

// ---------------------------------------------------------------------------------------------
// Worksheet events

void SQLform::OnWorksheetChange(int index)
{
    m_set.SetLoaded(true);
    ucWS* ws = Worksheet(index);
    if (!ws || ws->EditorMode() != 0)
        return;
    SetTabImage(m_set.PositionOf(index), ws->isChange() ? QStringLiteral("EDIT") : QStringLiteral("NEW"));
}

void SQLform::OnChangeEditMode(int index, int mode)
{
    ucWS* ws = Worksheet(index);
    const QString image = WorksheetSet::ImageForMode(mode, ws && ws->isChange());
    if (!image.isEmpty())
        SetTabImage(m_set.PositionOf(index), image);
    UpdateButtons();
}

void SQLform::OnFileChange(int index, const QString& fileName)
{
    // The tab of the worksheet that loaded the file, whichever tab is selected now.
    ShowFileSaveTime(fileName);
    const int pos = m_set.PositionOf(index);
    SetTabImage(pos, QStringLiteral("EDIT"));
    SetTabCaption(pos, GetFileName(fileName));
    UpdateMenu();
}

void SQLform::OnLockExecute(int index, bool flag)
{
    for (int other : m_set.Indexes())
        if (other != index)
            if (ucWS* ws = Worksheet(other))
                ws->LockObjects(flag);
}

void SQLform::OnExecuteStart(bool allowCancel)
{
    if (allowCancel)
        SetStopButton(false);
    else
        m_toolbar->setEnabled(false);
}

void SQLform::OnExecuteCompleted(int index)
{
    if (m_set.SelectedIndex() != index)
        SelectTab(m_set.PositionOf(index));
    SetStopButton(true);
    m_toolbar->setEnabled(true);
    Pump();
}

QWidget* SQLform::WorksheetOf(QWidget* w) const
{
    for (; w; w = w->parentWidget()) {
        if (w == this)
            return nullptr;
        if (qobject_cast<ucWS*>(w) && w->parentWidget() == m_wsFrame)
            return w;
    }
    return nullptr;
}

int SQLform::IndexOfSender(QObject* sender) const
{
    for (auto it = m_ws.begin(); it != m_ws.end(); ++it)
        if (it->data() == sender)
            return it.key();
    return 0;
}

void SQLform::OnFocusChanged(QWidget* old, QWidget* now)
{
    Q_UNUSED(old);
    const int nowIndex = IndexOfSender(WorksheetOf(now));
    if (nowIndex != 0 && nowIndex != m_focusedWs)
        WorksheetGotFocus(nowIndex);
}

void SQLform::WorksheetLostFocus(int index)
{
    ucWS* ws = Worksheet(index);
    if (!ws || ws->isLocking())
        return;
    ws->TBSave();
    ws->SaveStatusBar();
}

void SQLform::WorksheetGotFocus(int index)
{
    if (m_focusedWs == index)
        return;
    if (m_focusedWs)
        WorksheetLostFocus(m_focusedWs);
    m_focusedWs = index;
    ucWS* ws = Worksheet(index);
    if (!ws)
        return;
    ws->TBRestore();
    ws->RestoreStatusBar();
    OnTransactionChanged(HasUncommittedWork());
    ShowFileSaveTime(ws->SaveFilename());
    ws->raise();
    if (ws->rtCM1())
        ws->rtCM1()->SetActiveMargin();
    for (int other : m_set.Indexes())
        if (other != index)
            if (ucWS* o = Worksheet(other); o && o->rtCM1())
                o->rtCM1()->SetInactiveMargin();
    if (m_set.SelectedIndex() != index)
        SelectTab(m_set.PositionOf(index));
}

// ---------------------------------------------------------------------------------------------
// Toolbar and commands

bool SQLform::RunningRefused()
{
    if (!IsAnyWorksheetRunning())
        return false;
    Dialogs::Get().MsgBox(kRunning, Mb::OKOnly, QString(), this);
    return true;
}

void SQLform::ToolbarClick(const QString& key)
{
    QAction* a = Button(key);
    if (key != QLatin1String("stop") && RunningRefused()) {
        // A refused click leaves the buttons as they were: a check button keeps its state,
        // the mode group keeps showing the worksheet's mode.
        const QStringList modes = {QStringLiteral("ShowWorkspace"), QString(), QStringLiteral("qbuilder"),
                                   QStringLiteral("master")};
        if (modes.contains(key)) {
            const QString mode = modes.value(EditorMode());
            if (QAction* shown = mode.isEmpty() ? nullptr : Button(mode))
                shown->setChecked(true);
        } else if (a && a->isCheckable()) {
            a->setChecked(!a->isChecked());
        }
        return;
    }
    try {
        if (key == QLatin1String("sqldropdown")) {
            ShowQuickFindBar();
            Pump();
            LayoutWindow();
        } else if (key == QLatin1String("dbmsoutput")) {
            // The click toggled the button already; its state before the click decides.
            const bool wasPressed = a && !a->isChecked();
            if (a)
                a->setChecked(wasPressed);
            SetOutput(!wasPressed, QString());
        } else if (key == QLatin1String("Save")) {
            SaveFile();
        } else if (key == QLatin1String("saveas")) {
            SaveWorksheetAs(0, QString(), 0);
        } else if (key == QLatin1String("Open")) {
            OpenFile();
        } else if (key == QLatin1String("new")) {
            m_set.SetLoaded(true);
            const QString refused = NewWorksheet();
            if (!refused.isEmpty()) {
                Dialogs::Get().MsgBox(QStringLiteral("SQLWorkspace - ") + refused, Mb::OKOnly, QString(), this);
                return;
            }
            if (ucWS* ws = ActiveWorksheet()) {
                ws->SetIsChange(false);
                SetTabImage(m_set.Selected(), QStringLiteral("NEW"));
                ws->raise();
                ws->setFocus();
            }
        } else if (key == QLatin1String("close")) {
            CloseWorksheet(0, 0);
        } else if (key == QLatin1String("closeall")) {
            CloseAllWorksheets(true);
        } else if (key == QLatin1String("saveall")) {
            SaveAllWorksheets();
        } else if (key == QLatin1String("run2")) {
            if (!RunningRefused())
                if (ucWS* ws = ActiveWorksheet())
                    ws->TBClick(key);
        } else if (key == QLatin1String("stop")) {
            if (IsAnyWorksheetRunning())
                CancelAndReconnect();
        } else if (key == QLatin1String("TABLE")) {
            ToggleObjectSelector();
        } else if (key == QLatin1String("SQLLIB")) {
            ToggleLibraryPanel();
        } else if (ucWS* ws = ActiveWorksheet()) {
            ws->TBClick(key);
        }
        m_toolbar->update();
    } catch (const std::exception& e) {
        m_toolbar->setEnabled(true);
        Dialogs::Get().MsgBox(ErrorText(e), Mb::OKOnly, QString(), this);
    }
}

void SQLform::ButtonMenuClick(const QString& buttonKey, const QString& itemKey)
{
    // The drop-down items use the same session and result as a run: they wait their turn.
    if (RunningRefused())
        return;
    try {
        ucWS* ws = ActiveWorksheet();
        if (buttonKey == QLatin1String("dbmsoutput")) {
            if (itemKey == QLatin1String("output_on"))
                SetOutput(true, QString());
            else if (itemKey == QLatin1String("output_off"))
                SetOutput(false, QString());
            else if (itemKey == QLatin1String("output_buffer"))
                PromptOutputBuffer();
            return;
        }
        if (!ws)
            return;
        if (buttonKey == QLatin1String("export")) {
            ws->ExportRecord(itemKey);
        } else if (buttonKey == QLatin1String("PLAN")) {
            if (itemKey == QLatin1String("expand"))
                ws->ExpandNode();
            else if (itemKey == QLatin1String("collapse"))
                ws->CollapseNode();
            else if (itemKey == QLatin1String("copy"))
                ws->CopyPlan();
            else if (itemKey == QLatin1String("runplan"))
                ws->RunPlan();
        } else if (buttonKey == QLatin1String("statistic")) {
            if (itemKey == QLatin1String("statistic"))
                ws->LoadStat();
            else if (itemKey == QLatin1String("clear"))
                ws->ClearStatistic();
            else if (itemKey == QLatin1String("delete"))
                ws->DeleteStatCol();
            else if (itemKey == QLatin1String("copy"))
                ws->CopyAllStat();
        }
    } catch (const std::exception&) {
    }
}

void SQLform::SetOutput(bool on, const QString& buffer)
{
    const QString failed = m_output.SetOutput(oraDatabase, on, buffer);
    if (QAction* a = Button(QStringLiteral("dbmsoutput")))
        a->setChecked(m_output.isDBMSOutputOn);
    if (m_toolbar)
        m_toolbar->update();
    if (!failed.isEmpty())
        Dialogs::Get().MsgBox(failed, Mb::OKOnly | Mb::Exclamation, QString(), this);
}

void SQLform::PromptOutputBuffer()
{
    bool ok = false;
    const QString answer = Dialogs::Get().InputBox(QStringLiteral("Enter the DBMS_OUTPUT Buffer SIze:"),
                                                   QStringLiteral("DBMS_OUTPUT"), m_output.OutputBuffer, &ok, this);
    if (!ok || answer.isEmpty())
        return;
    if (!ServerOutputSwitch::ValidBufferSize(answer)) {
        Dialogs::Get().MsgBox(ServerOutputSwitch::InvalidSizeText(), Mb::OKOnly, QString(), this);
        return;
    }
    SetOutput(true, answer);
}

void SQLform::RunSQL(const QString& text)
{
    try {
        if (ucWS* ws = ActiveWorksheet())
            ws->RunSQL(text);
    } catch (const std::exception&) {
    }
}

void SQLform::UpdateButtons()
{
    if (MainWindowHost* host = MainWindowHost::Get())
        host->SetButtons(this);
    const bool editor = EditorMode() == 0;
    m_ucDDSearch->setLocked(!editor);
    m_ucMDropdown1->SetLocked(!editor);
    for (QAction* a : m_tbSearch->actions())
        if (!a->objectName().isEmpty())
            a->setEnabled(editor);
    for (const QString& key : SqlToolbarDef::EditorOnlyKeys())
        if (QAction* a = Button(key))
            a->setEnabled(editor);
}

bool SQLform::Invoke(const QString& name, const QVariantList& args)
{
    try {
        if (name == QLatin1String("Copy")) {
            // From the pane that has the focus: the grid, the messages or the editor.
            if (ucWS* ws = ActiveWorksheet())
                ws->Copy();
            return true;
        }
        const bool printSetup = name == QLatin1String("PrintSetup");
        if (printSetup || EditorCommands::Table().contains(name)) {
            ucWS* ws = ActiveWorksheet();
            if (!ws || !ws->rtCM1())
                return true;
            (ws->rtCM1()->*(printSetup ? &rtCM::PrintSetup : EditorCommands::Table().value(name)))();
            return true;
        }
        if (name == QLatin1String("FindNext") || name == QLatin1String("FindPrev")) {
            if (ucWS* ws = ActiveWorksheet(); ws && ws->rtCM1())
                name == QLatin1String("FindNext") ? ws->rtCM1()->FindNext() : ws->rtCM1()->FindPrev();
            return true;
        }
        if (name == QLatin1String("OpenFile")) {
            OpenFile();
            return true;
        }
        if (name == QLatin1String("SaveFile")) {
            SaveFile();
            return true;
        }
        if (name == QLatin1String("OpenFileFrom") && !args.isEmpty()) {
            OpenFileFrom(args.first().toString());
            return true;
        }
        if (name == QLatin1String("RunSQL")) {
            RunSQL(args.isEmpty() ? QString() : args.first().toString());
            return true;
        }
        if (name == QLatin1String("SetLogPicture")) {
            SetLogPicture();
            return true;
        }
        if (name == QLatin1String("UpdateMenu")) {
            UpdateMenu();
            return true;
        }
    } catch (const std::exception&) {
        return true;
    }
    return false;
}

QVariant SQLform::Property(const QString& name) const
{
    if (name == QLatin1String("EditorMode"))
        return EditorMode();
    if (name == QLatin1String("GetCurrentFile"))
        return GetCurrentFile();
    if (name == QLatin1String("isDBMSOutputOn"))
        return m_output.isDBMSOutputOn;
    if (name == QLatin1String("OutputBuffer"))
        return m_output.OutputBuffer;
    // windows opened over the worksheet queue their statements behind its own
    if (name == QLatin1String("SessionWorker")) {
        const ucWS* ws = ActiveWorksheet();
        return QVariant::fromValue<QObject*>(ws && ws->Engine() ? ws->Engine()->Worker() : nullptr);
    }
    return {};
}

bool SQLform::ShowVariablesDialog(VariableList& list)
{
    return frmVariables::Instance().ShowFor(list, this, ColorIndex);
}

// ---------------------------------------------------------------------------------------------
// Tab menu




// ---------------------------------------------------------------------------------------------
// Layout and status bar

void SQLform::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    LayoutWindow();
}




void SQLform::SetLogPicture()
{
    UpdatePanel(QStringLiteral("LOG"), QStringLiteral("*"),
                gWriteLog == 1 ? QStringLiteral("LOGENABLE") : QStringLiteral("LOGDISABLE"));
}

void SQLform::ShowSelectedWorksheet()
{
    if (m_set.IsEmpty() || m_isClosingAll)
        return;
    m_ucMDropdown1->Clear();
    const int index = m_set.SelectedIndex();
    ShowSelectedSaveTime();
    UpdateMenu();
    if (ucWS* ws = Worksheet(index)) {
        ws->show();
        ws->raise();
        ws->setFocus();
    }
    ArrangeWorksheets();
    // The focus may not move (a window that is not active): the state follows the tab.
    WorksheetGotFocus(index);
    UpdateButtons();
}

void SQLform::StatusClick(int x)
{
    for (int i = 1; i <= m_status->PanelCount(); ++i) {
        int l = 0, t = 0, r = 0, b = 0;
        m_status->GetPanelRect(i, l, t, r, b);
        if (l < x && x < r) {
            const QString key = m_status->PanelKey(i);
            if (key == QLatin1String("LOG")) {
                if (LogViewer())
                    LogViewer()(this);
            } else if (!m_status->PanelText(i).isEmpty()) {
                Dialogs::Get().MsgBox(m_status->PanelText(i), Mb::OKOnly, QString(), this);
            }
            return;
        }
    }
}

bool SQLform::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_picStatus && event->type() == QEvent::MouseButtonRelease) {
        StatusClick(int(static_cast<QMouseEvent*>(event)->position().x()));
    } else if (watched == m_imgCloseCmd && event->type() == QEvent::MouseButtonRelease) {
        if (QAction* q = Button(QStringLiteral("sqldropdown")))
            q->setChecked(false);
        ShowQuickFindBar();
        Pump();
        LayoutWindow();
    } else if (watched == m_tabBar && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::RightButton) {
            const int at = m_tabBar->tabAt(me->position().toPoint());
            if (at >= 0 && at + 1 != m_set.Selected())
                SelectTab(at + 1);
            ShowTabMenu(m_tabBar->pos() + me->position().toPoint());
            return true;
        }
    } else if (watched == m_tabBar && event->type() == QEvent::DragEnter) {
        auto* de = static_cast<QDragEnterEvent*>(event);
        if (de->mimeData()->hasUrls())
            de->acceptProposedAction();
    } else if (watched == m_tabBar && event->type() == QEvent::Drop) {
        auto* de = static_cast<QDropEvent*>(event);
        for (const QUrl& url : de->mimeData()->urls()) {
            if (url.isLocalFile()) {
                OpenFileFrom(url.toLocalFile());
                Pump();
            }
        }
        de->acceptProposedAction();
        return true;
    } else if (watched == m_toolbar && event->type() == QEvent::MouseMove) {
        if (MainWindowHost* host = MainWindowHost::Get()) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            host->MouseMove(m_toolbar, p.x(), p.y());
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Wait indicator and status panels

void SQLform::InitLoading()
{
    m_pbRun->setValue(1);
    m_pbRun->show();
    m_pbRun->raise();
}

void SQLform::Loading(float seconds)
{
    if (m_pbRun->isHidden())
        m_pbRun->show();
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    int step = 0;
    if (!m_wait.Loading(clock.elapsed(), step))
        return;
    UpdatePanel(QStringLiteral("DURATION"), QString::number(qint64(seconds)) + QStringLiteral(" sec(s)"), QString());
    m_pbRun->setValue(step);
}

void SQLform::HideLoading() { m_pbRun->hide(); }

void SQLform::UpdatePanel(const QString& key, const QString& text, const QString& icon)
{
    StatusPanels::SetStatusPanel(m_status.get(), key, text, icon);
}

QString SQLform::GetPanelText(const QString& key) const
{
    return StatusPanels::GetStatusPanelText(m_status.get(), key);
}

int SQLform::GetPanelIcon(const QString& key) const { return StatusPanels::Icon(m_status.get(), key); }

void SQLform::SavePanelState(QStringList& texts)
{
    texts.clear();
    for (int i = 1; i <= m_status->PanelCount(); ++i)
        texts << m_status->PanelText(i);
}

void SQLform::RestorePanelState(const QStringList& texts)
{
    for (int i = 1; i <= m_status->PanelCount() && i <= texts.size(); ++i)
        m_status->setPanelText(i, texts.at(i - 1));
}

// ---------------------------------------------------------------------------------------------
// Side panels, quick find and statement list






void SQLform::ObjectSelectorEvent(const QString& name, const QString& key) { SqlSidePanels::PanelEvent(*this, name, key, false); }

void SQLform::LibraryPanelEvent(const QString& name, const QString& key) { SqlSidePanels::PanelEvent(*this, name, key, true); }

// ---------------------------------------------------------------------------------------------
// Done by the window's helper classes

void SQLform::BuildControls() { SqlWindowControls::BuildControls(*this); }
void SQLform::ToggleObjectSelector() { SqlSidePanels::ToggleObjectSelector(*this); }
void SQLform::ToggleLibraryPanel() { SqlSidePanels::ToggleLibraryPanel(*this); }
void SQLform::CreateObjectSelector() { SqlSidePanels::CreateObjectSelector(*this); }
void SQLform::CreateLibraryPanel() { SqlSidePanels::CreateLibraryPanel(*this); }
QString SQLform::DragDropSQL() { return SqlSidePanels::DragDropSQL(*this); }
QString SQLform::OpenFileInNewWorksheet(const QString& path) { return SqlWindowFiles::OpenFileInNewWorksheet(*this, path); }
void SQLform::OpenFileFrom(const QString& path) { SqlWindowFiles::OpenFileFrom(*this, path); }
void SQLform::OpenFile() { SqlWindowFiles::OpenFile(*this); }
void SQLform::SaveFile() { SqlWindowFiles::SaveFile(*this); }
bool SQLform::SaveWorksheetAs(int index, const QString& suggested, int tabPosition) { return SqlWindowFiles::SaveWorksheetAs(*this, index, suggested, tabPosition); }
void SQLform::SaveAllWorksheets() { SqlWindowFiles::SaveAllWorksheets(*this); }
void SQLform::ArrangeWorksheets() { SqlWindowLayout::ArrangeWorksheets(*this); }
void SQLform::ShowQuickFindBar() { SqlWindowLayout::ShowQuickFindBar(*this); }
void SQLform::LayoutQuickFindBar() { SqlWindowLayout::LayoutQuickFindBar(*this); }
void SQLform::LayoutWindow() { SqlWindowLayout::LayoutWindow(*this); }
QMenu* SQLform::TabMenu() { return SqlTabMenu::TabMenu(*this); }
void SQLform::ShowTabMenu(const QPoint& at) { SqlTabMenu::ShowTabMenu(*this, at); }
void SQLform::TabMenuCommand(const QString& key) { SqlTabMenu::TabMenuCommand(*this, key); }
void SQLform::QuickFind(int direction) { SqlQuickFind::QuickFind(*this, direction); }
int SQLform::ListHeightFor(QWidget* control) const { return SqlQuickFind::ListHeightFor(*this, control); }
void SQLform::FillStatementList() { SqlQuickFind::FillStatementList(*this); }
void SQLform::GotoStatement() { SqlQuickFind::GotoStatement(*this); }
