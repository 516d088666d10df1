#include "sql/worksheet/ucWS.h"

#include "common/Clipboard.h"
#include "common/ColorThemes.h"
#include "common/TextFiles.h"
#include "common/TextTrim.h"
#include "common/MainOptions.h"
#include "common/ProgramState.h"
#include "common/modProperties.h"
#include "common/BindParameters.h"
#include "common/DialogOpeners.h"
#include "common/ColorThemes.h"
#include "common/MainWindowHost.h"
#include "common/SqlScan.h"
#include "common/Versions.h"
#include "controls/dialogs/frmAddFunc.h"
#include "controls/dialogs/frmInsertControl.h"
#include "controls/dialogs/frmViewError.h"
#include "controls/editor/CodeMax.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/ucMyGrid.h"
#include "controls/sqltext/SqlFormatter.h"
#include "data/export/frmExportData.h"
#include "objects/DescribeOpener.h"
#include "objects/DescribeTarget.h"
#include "dba/plan/ucPlan.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "ora/core/OraTypes.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "sql/engine/ConnectText.h"
#include "sql/engine/ExecutionLog.h"
#include "sql/engine/RecordSetCall.h"
#include "sql/engine/ScriptSplitter.h"
#include "sql/engine/SqlTextTransforms.h"
#include "sql/engine/StatementKind.h"
#include "sql/engine/StatementTokens.h"
#include "sql/engine/TextRows.h"
#include "sql/engine/TransactionState.h"
#include "sql/engine/WorksheetEngine.h"
#include "sql/results/ResultGridRoutines.h"
#include "sql/results/ucResults.h"
#include "sql/engine/ucMyVariable.h"
#include "common/ScriptIndex.h"
#include "scripts/frmNewScript.h"
#include "data/querybuilder/QueryBuilderPane.h"
#include "common/SqlTuningAdvisor.h"
#include "sql/worksheet/WorksheetBuilders.h"
#include "sql/worksheet/WorksheetEditorCommands.h"
#include "sql/worksheet/WorksheetMenus.h"
#include "sql/worksheet/frmBrowse.h"
#include "sql/worksheet/StatisticsTab.h"
#include "sql/worksheet/WorksheetStatusText.h"
#include "sql/worksheet/WorksheetToolbar.h"
#include "sql/worksheet/WorksheetWindow.h"
#include "sql/worksheet/WorksheetStep.h"

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimer>

#include <cmath>

namespace {
const QString kInitTitle = QStringLiteral("Trelvic - VOR Urezaderu");
const QString kTabImages = QStringLiteral("ilTabStatus");
const QString kNotConnected = QStringLiteral("Not connected.");

} // namespace

const QStringList& ucWS::TabKeys()
{
    static const QStringList keys{QStringLiteral("results"),        QStringLiteral("script_output"),
                                  QStringLiteral("variables"),      QStringLiteral("execution_plan"),
                                  QStringLiteral("statistics"),     QStringLiteral("sqladv"),
                                  QStringLiteral("execution_history")};
    return keys;
}

ucWS::ucWS(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ucWS"));
    m_commands = std::make_unique<WorksheetEditorCommands>(*this);
    m_builders = std::make_unique<WorksheetBuilders>(*this);
    CreatePanes();
    m_engine = std::make_unique<WorksheetEngine>(*this);
    m_statistics = std::make_unique<StatisticsTab>(m_stat);
    m_loadingTimer = new QTimer(this);
    m_loadingTimer->setInterval(100);
    connect(m_loadingTimer, &QTimer::timeout, this, &ucWS::OnLoadingTick);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (QWidget* w = now; w && w != this; w = w->parentWidget()) {
            if (w == m_editor || w == m_messages || w == m_advisor || w == m_results || w == m_plan ||
                w == m_history || w == m_stat || w == m_variables) {
                m_activePane = w;
                return;
            }
        }
    });
}

ucWS::~ucWS()
{
    if (m_engine)
        m_engine->Stop();
    m_engine.reset();
}

void ucWS::CreatePanes()
{
    m_editor = new rtCM(this);
    m_editor->setObjectName(QStringLiteral("rtCM1"));

    m_splitter = new QWidget(this);
    m_splitter->setObjectName(QStringLiteral("Picture2"));
    m_splitter->setCursor(Qt::SizeVerCursor);
    m_splitter->setAutoFillBackground(true);
    m_splitter->installEventFilter(this);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(true);
    const QStringList captions{QStringLiteral("Results"),        QStringLiteral("Messages"),
                               QStringLiteral("Variables"),      QStringLiteral("Execution Plan"),
                               QStringLiteral("Statistics"),     QStringLiteral("SQL Advisor"),
                               QStringLiteral("Execution History")};
    for (int i = 0; i < captions.size(); ++i) {
        m_tabs->addTab(captions.at(i));
        m_tabs->setTabData(i, TabKeys().at(i));
    }
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i >= 0)
            QTimer::singleShot(0, this, [this] { OnTabClick(m_tabs->currentIndex()); });
    });
    connect(m_tabs, &QTabBar::currentChanged, this, &ucWS::OnTabClick);

    m_results = new ucResults(this);
    m_results->setObjectName(QStringLiteral("ucEditFlex1"));
    m_results->SetHostWorksheet(this);
    m_messages = new rtCM(this);
    m_messages->setObjectName(QStringLiteral("txtScriptOut"));
    m_variables = new ucMyVariable(this);
    m_variables->setObjectName(QStringLiteral("ucVariable1"));
    m_plan = new ucPlan(this);
    m_plan->setObjectName(QStringLiteral("ucPlan1"));
    m_stat = new ucMyGrid(this);
    m_stat->setObjectName(QStringLiteral("msflexStat"));
    m_advisor = new rtCM(this);
    m_advisor->setObjectName(QStringLiteral("txtAdv"));
    m_history = new ucMyGrid(this);
    m_history->setObjectName(QStringLiteral("msFlexSQLHistory"));
    for (QWidget* pane : {static_cast<QWidget*>(m_messages), static_cast<QWidget*>(m_variables),
                          static_cast<QWidget*>(m_plan), static_cast<QWidget*>(m_stat),
                          static_cast<QWidget*>(m_advisor), static_cast<QWidget*>(m_history)})
        pane->hide();

    // The editor.
    connect(m_editor, &rtCM::KeyDown, this, [this](int key, int mods) {
        // A key handled here reaches the host with key code 0.
        emit KeyDown(HandleEditorKey(key, mods) ? 0 : key, mods);
    });
    connect(m_editor, &rtCM::MouseUp, this, [this](int button, int x, int y) {
        if (button == 2)
            ShowContextMenu(Twips::FromPixelsX(m_editor->x() + x), Twips::FromPixelsY(m_editor->y() + y),
                            QStringLiteral("editor"));
    });
    connect(m_editor, &rtCM::OLEDragDrop, this,
            [this](const QMimeData*, long&, int&, int&, float&, float&) { EditorDrop(); });
    connect(m_editor, &rtCM::MyDragDrop, this, [this](QObject*, int, int) { EditorDrop(); });
    connect(m_messages, &rtCM::MouseUp, this, [this](int button, int x, int y) {
        if (button == 2)
            ShowContextMenu(Twips::FromPixelsX(m_messages->x() + x), Twips::FromPixelsY(m_messages->y() + y),
                            QStringLiteral("script"));
    });
    for (ucMyGrid* grid : {m_history, m_stat}) {
        connect(grid, &ucMyGrid::MouseUp, this, [this, grid](int* button, int*, float* x, float* y) {
            if (*button == 2)
                ShowContextMenu(Twips::FromPixelsX(grid->x()) + *x, Twips::FromPixelsY(grid->y()) + *y,
                                grid == m_history ? QStringLiteral("history") : QStringLiteral("statistic"));
        });
    }
    connect(m_editor, &rtCM::Change, this, [this] {
        SetTBEnabled(QStringLiteral("Save"), true);
        emit Change();
    });
    connect(m_editor, &rtCM::SelChange, this, [this] { GetCurrentLine(); });
    connect(m_editor, &rtCM::MouseDown, this, [this](int, int, int) { GetCurrentLine(); });
    connect(m_editor, &rtCM::TextBoxGotFocus, this, [this] {
        m_activePane = m_editor;
        GetCurrentLine();
    });
    connect(m_editor, &rtCM::OpenFileEvent, this, [this](const QString& f) { emit OpenFileEvent(f); });
    connect(m_messages, &rtCM::TextBoxGotFocus, this, [this] { m_activePane = m_messages; });
    connect(m_advisor, &rtCM::TextBoxGotFocus, this, [this] { m_activePane = m_advisor; });
    connect(m_messages, &rtCM::OLEDragDrop, this, [this](const QMimeData*, long&, int&, int&, float&, float&) {
        QString sql;
        emit GetDragDropSQL(sql);
        // The lock leaves this pane open to drops; a run under way says so, as the buttons do.
        if (!sql.trimmed().isEmpty() && !m_commands->RefusedWhileRunning())
            RunSQL(sql, true);
        EnableDragMode(false);
    });

    // The result panel.
    connect(m_results, &ucResults::EnterCell, this, &ucWS::OnResultEnterCell);
    connect(m_results, &ucResults::Change, this, [this] {
        if (AutoCommit())
            return;
        SetTBEnabled(QStringLiteral("commit"), true);
        SetTBEnabled(QStringLiteral("rollback"), true);
        TransactionState::For(Session())->SetUpdated(true);
        TransactionChanged(true);
    });
    connect(m_results, &ucResults::EditModeChange, this, &ucWS::OnEditModeChange);
    connect(m_results, &ucResults::ViewModeChange, this, &ucWS::OnViewModeChange);
    connect(m_results, &ucResults::OLEDragDrop, this,
            [this](const QMimeData*, int, int, int, double, double) { OnResultDrop(); });

    // The history grid: its "..." button shows the statement formatted.
    connect(m_history, &ucMyGrid::BrowseClick, this, [this](bool*, bool* formatText, QString*) {
        if (formatText && m_history->col() == 6)
            *formatText = true;
    });

    ArrangePanes();
}

// --- state ----------------------------------------------------------------------------------------

int ucWS::EditorMode() const { return m_engine->State().EditorMode; }

bool ucWS::isUpdated() const { return TransactionState::For(Session())->isUpdated(); }

bool ucWS::isQueryCancelled() const { return m_engine->State().isQueryCancelled; }

void ucWS::SetQueryCancelled(bool cancelled) { m_engine->State().isQueryCancelled = cancelled; }

OraDynasetPtr ucWS::sqldynaset() const { return m_engine->State().sqldynaset; }

// --- set-up and tear-down ------------------------------------------------------------------------

void ucWS::InitTB(WorksheetToolbar* toolbar, const QVector<bool>& enabled, const QVector<int>& values,
                  const QStringList& keys, const QVector<int>& images)
{
    try {
        m_tb.Init(toolbar, enabled, values, keys, images);
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, QString(), this);
    }
}

void ucWS::InitControl()
{
    try {
        m_history->SetShowBrowseButton(true);
        m_history->SetStretchLastColumnToFit(true);
        m_history->SetAllowRowSort(true);
        m_stat->SetAllowRowSort(true);
        m_engine->State().RecordHistory = true;
        pAutoCom = gAutoCommit;
        for (const char* key : {"Open", "Save", "saveas", "run2", "run_script", "first", "next1", "all", "browse",
                                "export"})
            SetTBEnabled(QString::fromLatin1(key), true);
        m_engine->State().ScriptSuffix = QStringLiteral("SQL");
        m_history->SetRows(0);
        m_plan->oraDatabase = oraDatabase;
        m_plan->oraSession = oraSession;
        m_plan->servername = servername;
        m_plan->username = username;
        m_plan->password = password;
        m_plan->ColorIndex = ColorIndex;
        m_plan->isSelectAnyTable = isSelectAnyTable;
        m_variables->oraDatabase = oraDatabase;
        m_variables->oraSession = oraSession;
        // Completion looks names up in the worksheet's own session.
        const int zareZav = GetOrSaveProp(QStringLiteral("zarezav"), QStringLiteral("1")).toInt();
        m_editor->EnableZareZav(zareZav);
        if (zareZav > 0)
            m_editor->oraDatabase = oraDatabase;
        m_messages->SetDisplayLeftMargin(false);
        // The window's buttons follow the session, whichever worksheet set it.
        const bool dirty = isUpdated() && !pAutoCom;
        SetTBEnabled(QStringLiteral("commit"), dirty);
        SetTBEnabled(QStringLiteral("rollback"), dirty);
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, kInitTitle, this);
    }
}

void ucWS::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_isShown)
        return;
    WorksheetStep::Run([&] { UpdateTabImages(); });
    m_editor->DisableDefaultMenu = true;
    m_messages->DisableDefaultMenu = true;
    QFont mono(QStringLiteral("Courier New"), 10);
    mono.setStyleHint(QFont::TypeWriter);
    WorksheetStep::Run([&] { m_messages->SetFont(mono); });
    WorksheetStep::Run([&] { m_advisor->SetFont(mono); });
    m_advisor->DisableDefaultMenu = true;
    WorksheetStep::Run([&] { m_editor->SetDropFiles(true); });
    m_isShown = true;
    ArrangePanes();
}

void ucWS::ClearObjects()
{
    WorksheetStep::Run([&] { m_engine->Stop(); });
    gParent = nullptr;
    for (QueryBuilderPane** b : {&m_builder, &m_masterBuilder}) {
        if (*b) {
            WorksheetStep::Run([&] { (*b)->ClearObjects(); });
            delete *b;
            *b = nullptr;
        }
    }
    WorksheetStep::Run([&] { m_plan->ClearObjects(); });
    WorksheetStep::Run([&] { m_results->ClearObjects(); });
    WorksheetStep::Run([&] { m_editor->ClearObjects(); });
    WorksheetStep::Run([&] { m_variables->ClearObjects(); });
    m_tb.Clear();
    oraSession.reset();
    oraDatabase.reset();
    m_engine->State().sqldynaset.reset();
    m_activePane = nullptr;
}

void ucWS::ResetSQLConnection(const OraDatabasePtr& database, const QString& server, const QString& user,
                              const QString& pass)
{
    password = pass;
    username = user;
    servername = server;
    // the object selector beside the editor belongs to the old connection
    WorksheetStep::Run([&] { ClearSelectors(); });
    WorksheetStep::Run([&] { m_results->Reset(); });
    WorksheetStep::Run([&] { m_results->ClearResults(); });
    oraDatabase = database;
    WorksheetStep::Run([&] { m_variables->ClearVariables(); });
    m_engine->State().sqldynaset.reset();
    m_variables->oraDatabase = database;
    m_variables->oraSession = oraSession;
    m_plan->oraDatabase = database;
    // also with completion off: switching it on later must not look names up in the old session
    m_editor->oraDatabase = database;
    m_plan->oraSession = oraSession;
    m_plan->sqldynaset.reset();
    m_plan->username = user;
    m_plan->password = pass;
    m_plan->servername = server;
    m_plan->ColorIndex = ColorIndex;
    m_plan->isSelectAnyTable = isSelectAnyTable;
    m_editor->sqldynaset = nullptr;
    // A change measured from the old session's figures to the new one's would be no change.
    WorksheetStep::Run([&] { m_statistics->SessionChanged(); });
    // The builders list the connection's schema: the shown one reloads it now, a hidden one
    // when it is next shown.
    const int mode = m_engine->State().EditorMode;
    for (QueryBuilderPane* b : {m_builder, m_masterBuilder}) {
        if (!b)
            continue;
        b->sqldynaset.reset();
        b->username = user;
        b->servername = server;
        const bool shown = (b == m_builder && mode == 2) || (b == m_masterBuilder && mode == 3);
        b->oraDatabase = shown ? database : nullptr;
        if (shown && database)
            WorksheetStep::Run([&] { b->LoadSchema(); });
    }
    PumpMessages();
}

QList<QWidget*> ucWS::GetControls() const
{
    QList<QWidget*> out;
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o))
            out.append(w);
    return out;
}

// --- toolbar and status bar ---------------------------------------------------------------------

void ucWS::TBSave()
{
    try {
        m_tb.Save();
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, QString(), this);
    }
}

void ucWS::TBRestore()
{
    try {
        m_tb.Restore();
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, QString(), this);
    }
}

void ucWS::SetTBEnabled(const QString& key, bool enabled)
{
    bool found = true;
    try {
        found = m_tb.SetEnabled(key, enabled);
    } catch (const std::exception&) {
        found = false;
    }
    if (!found)
        Dialogs::Get().MsgBox(QStringLiteral("Element not found: ") + key, Mb::OKOnly, QString(), this);
}

void ucWS::SetTBValue(const QString& key, int value)
{
    WorksheetStep::Run([&] { m_tb.SetValue(key, value); });
}

void ucWS::SaveStatusBar()
{
    if (!gParent)
        return;
    WorksheetStep::Run([&] { m_savedRunIcon = gParent->GetPanelIcon(QStringLiteral("RUN")); });
    WorksheetStep::Run([&] { gParent->SavePanelState(m_savedPanelTexts); });
}

void ucWS::RestoreStatusBar()
{
    if (!gParent)
        return;
    WorksheetStep::Run([&] { gParent->RestorePanelState(m_savedPanelTexts); });
    WorksheetStep::Run([&] {
        if (!gParent->GetPanelText(QStringLiteral("RUN")).isEmpty())
            UpdatePanel(QStringLiteral("RUN"), QStringLiteral("*"), QString::number(m_savedRunIcon));
        else
            UpdatePanel(QStringLiteral("RUN"), QStringLiteral("*"), QStringLiteral("-1"));
    });
    WorksheetStep::Run([&] {
        UpdatePanel(QStringLiteral("ROW"), QStringLiteral("Row:") + m_results->TextMatrix(m_results->Row(), 0),
                    QString());
    });
}

// --- commands ---------------------------------------------------------------------------------------

void ucWS::TBClick(const QString& key)
{
    WorksheetRunState& st = m_engine->State();
    auto run = [&] {
        switch (st.EditorMode) {
        case 0:
            RunSQL(QString(), true);
            break;
        case 2:
            m_builders->RunQueryBuilder();
            break;
        case 3:
            m_builders->RunMasterBuilder();
            break;
        default:
            break;
        }
    };
    auto move = [&](auto&& f) {
        WaitCursor wait;
        PumpMessages();
        WorksheetStep::Run(f);
    };
    try {
        if (key == QLatin1String("run2")) {
            run();
        } else if (key == QLatin1String("runreport")) {
            st.RunAsReport = true;
            run();
        } else if (key == QLatin1String("run_script")) {
            if (st.EditorMode == 0) {
                if (SelLength() < 1) {
                    Dialogs::Get().MsgBox(QStringLiteral("Please select the statements that you want to run as script."),
                                          Mb::OKOnly, QString(), this);
                } else if (Dialogs::Get().MsgBox(QStringLiteral("Run the selected statements as script ?"),
                                                 Mb::YesNo, QString(), this) == Mb::Yes) {
                    SelectTab(QStringLiteral("script_output"));
                    RunAsScript();
                }
            } else if (st.EditorMode == 2) {
                Dialogs::Get().MsgBox(QStringLiteral("You cannot run as script in Query Builder."), Mb::OKOnly,
                                      QString(), this);
            } else if (st.EditorMode == 3) {
                Dialogs::Get().MsgBox(QStringLiteral("You cannot run as script in Master Detail Query Builder."),
                                      Mb::OKOnly, QString(), this);
            }
        } else if (key == QLatin1String("first")) {
            move([&] { m_results->FirstRec(); });
        } else if (key == QLatin1String("next1")) {
            move([&] { m_results->GotoRec(); });
        } else if (key == QLatin1String("all")) {
            move([&] { m_results->LastRec(); });
        } else if (key == QLatin1String("browse")) {
            m_results->SetViewMode(!m_results->GetViewMode(), false);
        } else if (key == QLatin1String("export")) {
            m_results->MyExport(QString());
        } else if (key == QLatin1String("commit")) {
            if (Dialogs::Get().MsgBox(QStringLiteral("Commit changes ?"), Mb::YesNo, m_editor->Caption, this) ==
                Mb::Yes)
                CommitWork();
        } else if (key == QLatin1String("rollback")) {
            if (Dialogs::Get().MsgBox(QStringLiteral("Rollback changes ?"), Mb::YesNo, m_editor->Caption, this) ==
                Mb::Yes)
                RollbackWork();
        } else if (key == QLatin1String("editable")) {
            m_results->SetEditable(true);
        } else if (key == QLatin1String("statistic")) {
            LoadStat();
        } else if (key == QLatin1String("PLAN")) {
            RunPlan();
        } else if (key == QLatin1String("sqladv")) {
            RunSQLAdvisor();
        } else if (key == QLatin1String("ShowWorkspace")) {
            ShowWorkspace();
        } else if (key == QLatin1String("qbuilder")) {
            ShowSQLBuilder();
        } else if (key == QLatin1String("master")) {
            ShowSQLMasterBuilder();
        }
    } catch (...) {
        // the commands show their own messages
    }
    st.RunAsReport = false;
}

void ucWS::RunSQL(const QString& sql, bool checkVariable)
{
    if (!m_engine || !ResultsFree())
        return;
    m_engine->RunSQL(sql, checkVariable);
}

bool ucWS::ResultsFree()
{
    // A grid reading ahead owns its result and the session; a value still in a grid's
    // editor is written to the rows it was typed for before they go.
    if (m_results->ReadingAhead()) {
        Dialogs::Get().MsgBox(QStringLiteral("Query is running, please wait."), Mb::OKOnly, QString(), this);
        return false;
    }
    return m_results->EndCellEdits();
}

bool ucWS::EndCellEdits() { return m_results->EndCellEdits(); }

void ucWS::Stop()
{
    if (m_engine)
        m_engine->Stop();
}

QString ucWS::StatementForCommand() const
{
    if (SelLength() > 0)
        return SelText();
    int start = 0;
    return m_engine->GetStatementAtCaret(Text(), SelStart(), start);
}

void ucWS::RunPlan()
{
    try {
        const QString sql = StatementForCommand();
        SelectTab(QStringLiteral("execution_plan"));
        m_plan->oraDatabase = oraDatabase;
        m_plan->oraSession = oraSession;
        m_plan->RunPlan(sql);
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, QString(), this);
    }
}

void ucWS::MyExport()
{
    const OraDynasetPtr dynaset = sqldynaset();
    if (!dynaset)
        return;
    // The worker fetches through the same session and result set.
    if (IsRunning() || IsThreadRunning()) {
        Dialogs::Get().MsgBox(QStringLiteral("Query is running, please wait."), Mb::OKOnly, QString(), this);
        return;
    }
    frmExportData* dlg = frmExportData::Get();
    dlg->sqldynaset = dynaset;
    dlg->setWindowTitle(username + QLatin1Char('@') + servername + QStringLiteral(" - ") + QStringLiteral("Export Data"));
    dlg->ShowObjectFrame(false);
    // The options of the last export stay; the column lists must be this result's, or the
    // run would write another result's columns.
    dlg->SetColumns(dynaset, nullptr);
    dlg->exec();
}

void ucWS::RunAsScript()
{
    if (!ResultsFree())
        return;
    QString summary;
    bool ran = false;
    {
        WaitCursor wait;
        ran = m_engine->Script().RunAsScript(summary);
    }
    if (!ran)
        return;
    Dialogs::Get().MsgBox(summary, Mb::OKOnly, QString(), this);
    FocusEditor();
}




void ucWS::LoadStat()
{
    PumpMessages();
    SelectTab(QStringLiteral("statistics"));
    ShowTabPane(QStringLiteral("statistics"));
    try {
        WaitCursor wait;
        PumpMessages();
        m_statistics->LoadStat(oraDatabase);
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, QString(), this);
    }
}

void ucWS::ClearStatistic()
{
    SelectTab(QStringLiteral("statistics"));
    m_statistics->ClearStatistic();
}

void ucWS::DeleteStatCol()
{
    SelectTab(QStringLiteral("statistics"));
    m_statistics->DeleteStatCol();
}

void ucWS::CopyAllStat()
{
    QString text;
    {
        WaitCursor wait;
        PumpMessages();
        text = m_statistics->AllStatText();
    }
    CopyTextToClipboard(text);
}

void ucWS::SetEditorText(const QString& text)
{
    const bool locked = m_editor->Locked();
    m_editor->SetLocked(false);
    m_editor->SetText(text);
    m_editor->SetLocked(locked);
}

void ucWS::SetEditorReadOnly(bool readOnly) { m_editor->SetLocked(readOnly); }

void ucWS::SetServerOutput(bool on, const QString& buffer)
{
    if (gParent)
        WorksheetStep::Run([&] { gParent->SetOutput(on, buffer); });
}

int ucWS::ShowScriptError(const QString& text, int caret, bool exitOnly)
{
    // Continue, Ignore All Errors or Terminate; with WHENEVER SQLERROR EXIT only Terminate.
    frmViewError& prompt = frmViewError::Instance();
    WorksheetEditorCommands::ColorSharedDialog(&prompt, ColorIndex);
    return prompt.Ask(text, caret, exitOnly, this);
}

void ucWS::ShowScriptFailure(const QString& description)
{
    Dialogs::Get().MsgBox(description, Mb::OKOnly, QString(), this);
}

void ucWS::CommitWork()
{
    try {
        m_engine->CommitWork();
    } catch (...) {
        // the RUN panel shows the server's text
    }
    FollowSession();
}

void ucWS::RollbackWork()
{
    try {
        m_engine->RollbackWork();
    } catch (...) {
        // the RUN panel shows the server's text
    }
    FollowSession();
}

void ucWS::FollowSession()
{
    // A commit or rollback that failed leaves the changes, and the buttons to end them.
    const bool uncommitted = isUpdated();
    if (!uncommitted)
        return;
    WorksheetStep::Run([&] {
        SetTBEnabled(QStringLiteral("commit"), !pAutoCom);
        SetTBEnabled(QStringLiteral("rollback"), !pAutoCom);
    });
    TransactionChanged(true);
}








void ucWS::CopyPlan()
{
    WorksheetStep::Run([&] { m_plan->CopyExePlan(); });
}

void ucWS::Copy()
{
    QWidget* pane = m_activePane;
    if (!pane)
        return;
    WorksheetStep::Run([&] {
        if (pane == m_editor || pane == m_messages || pane == m_advisor)
            static_cast<rtCM*>(pane)->Copy();
        else if (pane == m_plan)
            m_plan->CopyExePlan();
        else if (pane == m_results)
            m_results->Copy();
        else if (pane == m_history || pane == m_stat)
            static_cast<ucMyGrid*>(pane)->Copy();
    });
}

void ucWS::ExpandNode()
{
    SelectTab(QStringLiteral("execution_plan"));
    WorksheetStep::Run([&] { m_plan->ExpandNode(); });
}

void ucWS::CollapseNode()
{
    SelectTab(QStringLiteral("execution_plan"));
    WorksheetStep::Run([&] { m_plan->CollapseNode(); });
}

void ucWS::ExportRecord(const QString& exportType) { m_results->MyExport(exportType); }

void ucWS::FirstRec() { ResultGridRoutines::FirstRec(*m_results); }

void ucWS::LastRec() { ResultGridRoutines::LastRec(*m_results); }
void ucWS::NextRec() { ResultGridRoutines::NextRec(*m_results); }
void ucWS::PrevRec() { ResultGridRoutines::PrevRec(*m_results); }

void ucWS::SaveOutput()
{
    const QString file = Dialogs::Get().SaveFileName(QStringLiteral("Save As"), QString(),
                                                     QStringLiteral("ALL (*.*)|*.*"), nullptr, this);
    if (file.isEmpty())
        return;
    if (QFileInfo::exists(file) &&
        Dialogs::Get().MsgBox(QStringLiteral("Overwrite ") + file + QStringLiteral(" ?"), Mb::YesNo, QString(),
                              this) != Mb::Yes)
        return;
    WriteTextFile(file, m_messages->Text() + QStringLiteral("\r\n"));
}

QString ucWS::GetCurrentLine()
{
    int lines = 0, line = 0, col = 0, pos = 0;
    WorksheetStep::Run([&] { lines = m_editor->CodeMax1 ? m_editor->CodeMax1->LineCount() : 1; });
    WorksheetStep::Run([&] { line = m_editor->CurrentLine() + 1; });
    WorksheetStep::Run([&] { col = m_editor->CurrentColumn() + 1; });
    WorksheetStep::Run([&] { pos = m_editor->SelStart() + 1; });
    UpdatePanel(QStringLiteral("POSITION"), WorksheetStatusText::Position(line, lines, col, pos), QString());
    return QString();
}

// --- the fetch ------------------------------------------------------------------------------------

QString ucWS::GetRecordSet(const QString& sql, int kind)
{
    if (kind != 0 && kind != 1)
        return QString();
    return m_engine->GetRecordSet(sql, kind);
}

bool ucWS::IsReadOnlyQuery(const QString& sql) { return RecordSetCall::DynasetOptions(sql) == 4; }

OraDynasetPtr ucWS::ExecuteSQLStmt(const QString& sql, QString& errorText, int& errorPos)
{
    errorText.clear();
    WorksheetRunState& st = m_engine->State();
    // A query in parentheses or with a WITH clause shows rows like any SELECT.
    const StatementTokens statement(sql);
    if (statement.IsEmpty() || StatementKind::Classify(statement) != StatementAction::Query) {
        errorText = QStringLiteral("Only SELECT query is allowed!");
        Dialogs::Get().MsgBox(errorText, Mb::OKOnly, QString(), this);
        return {};
    }
    try {
        LockExecute(true);
        QString substituted;
        bool isRazudAriv = false;
        errorText = m_engine->SQLExecuteStmtList(sql, false, errorPos, false, substituted, true, isRazudAriv);
        LockExecute(false);
        return st.sqldynaset;
    } catch (const std::exception& e) {
        LockExecute(false);
        errorText = OraError::TextOf(e);
        return {};
    }
}

bool ucWS::IsThreadRunning() const
{
    try {
        return m_engine && m_engine->IsThreadRunning();
    } catch (...) {
        return false;
    }
}

bool ucWS::isLocking() const { return m_engine->isLocking(); }

bool ucWS::IsRunning() const
{
    // A script's statements run on this thread, but it lets the window's messages through
    // between its pieces: it is running all the same. So is a worksheet under its lock (a
    // master-detail run between its queries, or a sibling's run).
    return (m_engine && (m_engine->IsRunning() || m_engine->State().ScriptRunning)) ||
           (m_results && m_results->ReadingAhead()) || isLocking();
}

void ucWS::LockExecute(bool flag)
{
    WorksheetStep::Run([&] { m_engine->LockExecute(flag); });
}

void ucWS::LockObjects(bool flag)
{
    WorksheetStep::Run([&] { m_engine->LockObjects(flag); });
}

void ucWS::EnableDragMode(bool enable)
{
    WorksheetStep::Run([&] { m_editor->DropEnable(enable); });
    WorksheetStep::Run([&] { m_results->SetOLEDropMode(enable ? 1 : 0); });
    WorksheetStep::Run([&] { m_messages->DropEnable(enable); });
}

void ucWS::OnResultDrop()
{
    QString sql;
    emit GetDragDropSQL(sql);
    if (!sql.trimmed().isEmpty())
        RunSQL(sql, true);
    EnableDragMode(false);
}

void ucWS::OnViewModeChange(bool browse)
{
    WorksheetStep::Run([&] {
        WorksheetToolbar* tb = m_tb.Toolbar();
        if (!tb)
            return;
        const int i = tb->IndexOf(QStringLiteral("browse"));
        if (i < 0)
            return;
        const int picture = browse ? 6 : 8;
        if (tb->Image(i) != picture)
            tb->SetImage(i, picture);
    });
}

void ucWS::OnEditModeChange(int mode)
{
    switch (mode) {
    case 0:
        SetTBEnabled(QStringLiteral("editable"), false);
        break;
    case 1:
        SetTBEnabled(QStringLiteral("editable"), true);
        SetTBValue(QStringLiteral("editable"), 0);
        break;
    case 2:
        SetTBEnabled(QStringLiteral("editable"), true);
        SetTBValue(QStringLiteral("editable"), 1);
        break;
    default:
        break;
    }
}

void ucWS::OnResultEnterCell()
{
    WorksheetStep::Run([&] {
        if (m_results->Redraw())
            UpdatePanel(QStringLiteral("ROW"), QStringLiteral("Row:") + m_results->TextMatrix(m_results->Row(), 0),
                        QString());
    });
}

// --- the editor surface ---------------------------------------------------------------------

QString ucWS::SelText() const { return m_editor->SelText(); }
void ucWS::SetSelText(const QString& text) { m_editor->SetSelText(text); }
QString ucWS::Text() const { return m_editor->Text(); }
int ucWS::SelStart() const { return m_editor->SelStart(); }
void ucWS::SetSelStart(int pos) { m_editor->SetSelStart(pos); }
int ucWS::SelEnd() const { return m_editor->SelEnd(); }
void ucWS::SetSelEnd(int pos) { m_editor->SetSelEnd(pos); }
int ucWS::SelLength() const { return m_editor->SelLength(); }
void ucWS::SetSelLength(int length) { m_editor->SetSelLength(length); }
void ucWS::HighLightCurrentLine() { m_editor->HighLightCurrentLine(); }
bool ucWS::isChange() const { return m_editor->isChange; }
void ucWS::SetIsChange(bool changed) { m_editor->isChange = changed; }
QString ucWS::SaveFilename() const { return m_editor->SaveFilename; }
void ucWS::SetSaveFilename(const QString& path) { m_editor->SaveFilename = path; }

void ucWS::OpenFile(const QString& file)
{
    const bool locked = m_editor->Locked();
    m_editor->SetLocked(false);
    m_editor->SaveFilename = file;
    m_editor->OpenFile(file);
    m_editor->isChange = false;
    m_editor->SetLocked(locked);
}

// --- panes, tabs and the splitter ---------------------------------------------------------

QWidget* ucWS::PaneOf(const QString& key) const
{
    const int i = TabKeys().indexOf(key);
    switch (i) {
    case 0: return m_results;
    case 1: return m_messages;
    case 2: return m_variables;
    case 3: return m_plan;
    case 4: return m_stat;
    case 5: return m_advisor;
    case 6: return m_history;
    default: return nullptr;
    }
}

void ucWS::SelectTab(const QString& key)
{
    const int i = TabKeys().indexOf(key);
    if (i < 0)
        return;
    if (m_tabs->currentIndex() == i)
        OnTabClick(i);
    else
        m_tabs->setCurrentIndex(i); // currentChanged shows the pane
}

QString ucWS::SelectedTabKey() const
{
    const int i = m_tabs->currentIndex();
    return i >= 0 && i < TabKeys().size() ? TabKeys().at(i) : QString();
}

void ucWS::UpdateTabImages()
{
    const QIcon green = IconRegistry::Instance().Icon(kTabImages, QStringLiteral("GREENBALL"));
    const QIcon red = IconRegistry::Instance().Icon(kTabImages, QStringLiteral("REDBALL"));
    for (int i = 0; i < m_tabs->count(); ++i)
        m_tabs->setTabIcon(i, green);
    if (m_tabs->currentIndex() >= 0)
        m_tabs->setTabIcon(m_tabs->currentIndex(), red);
}

void ucWS::OnTabClick(int index)
{
    UpdateTabImages();
    if (index < 0 || index >= TabKeys().size())
        return;
    ShowTabPane(TabKeys().at(index));
}

void ucWS::ShowTabPane(const QString& key)
{
    QWidget* shown = PaneOf(key);
    if (!shown)
        return;
    if (key == QLatin1String("statistics")) {
        WaitCursor wait;
        PumpMessages();
        m_statistics->LoadStatNames(ProgramFolder::File(QStringLiteral("sess_stat.xml")), oraDatabase);
    }
    for (const QString& k : TabKeys()) {
        QWidget* p = PaneOf(k);
        if (p != shown)
            p->hide();
    }
    shown->show();
    shown->raise();
    if (key == QLatin1String("execution_plan"))
        ArrangePanes();
}

void ucWS::SplitterDown()
{
    QPalette pal = m_splitter->palette();
    pal.setColor(QPalette::Window, Qt::black);
    m_splitter->setPalette(pal);
    m_splitter->raise();
    m_splitter->setProperty("dragging", true);
}

void ucWS::SplitterMove(int yTwips)
{
    if (!m_splitter->property("dragging").toBool())
        return;
    m_layout.DragBy(yTwips);
    const QRect r = m_layout.Splitter();
    m_splitter->setGeometry(Twips::ToPixelsX(r.x()), Twips::ToPixelsY(r.y()), width(),
                            qMax(1, Twips::ToPixelsY(r.height())));
}

void ucWS::SplitterUp()
{
    m_splitter->setPalette(QPalette());
    const bool was = m_splitter->property("dragging").toBool();
    m_splitter->setProperty("dragging", false);
    if (was)
        ArrangePanes();
}

void ucWS::SplitterDblClick()
{
    m_layout.Collapse();
    ArrangePanes();
}

void ucWS::ArrangePanes()
{
    m_layout.SetSize(Twips::FromPixelsX(width()), Twips::FromPixelsY(height()));
    auto px = [](const QRect& t) {
        return QRect(Twips::ToPixelsX(t.x()), Twips::ToPixelsY(t.y()), Twips::ToPixelsX(t.width()),
                     Twips::ToPixelsY(t.height()));
    };
    const QRect split = px(m_layout.Splitter());
    m_splitter->setGeometry(0, split.y(), width(), qMax(1, split.height()));
    const QRect top(0, 0, width(), qMax(0, split.y() - Twips::ToPixelsY(WorksheetLayout::kGap)));
    m_editor->setGeometry(top);
    if (m_builder)
        m_builder->setGeometry(top);
    if (m_masterBuilder)
        m_masterBuilder->setGeometry(top);
    const QRect tabs = px(m_layout.Tabs());
    const int tabTop = split.bottom() + 1 + Twips::ToPixelsY(WorksheetLayout::kGap);
    const int tabHeight = qMax(0, height() - tabTop);
    const int barHeight = qMin(tabHeight, m_tabs->sizeHint().height());
    m_tabs->setGeometry(0, tabTop, tabs.width() > 0 ? width() : 0, barHeight);
    m_tabs->setVisible(tabHeight > 0);
    const QRect client(0, tabTop + barHeight, width(), qMax(0, tabHeight - barHeight));
    for (const QString& k : TabKeys())
        PaneOf(k)->setGeometry(client);
    m_splitter->raise();
}

void ucWS::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    ArrangePanes();
}

bool ucWS::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_splitter) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            SplitterDown();
            return true;
        case QEvent::MouseMove:
            SplitterMove(Twips::FromPixelsY(int(static_cast<QMouseEvent*>(event)->position().y())));
            return true;
        case QEvent::MouseButtonRelease:
            SplitterUp();
            return true;
        case QEvent::MouseButtonDblClick:
            SplitterDblClick();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- WorksheetHost ------------------------------------------------------------------------

QString ucWS::EditorText() const { return m_editor->Text(); }
int ucWS::EditorSelStart() const { return m_editor->SelStart(); }
int ucWS::EditorSelLength() const { return m_editor->SelLength(); }
QString ucWS::EditorSelText() const { return m_editor->SelText(); }

void ucWS::SetEditorSelection(int start, int length)
{
    m_editor->SetSelStart(start);
    m_editor->SetSelLength(length);
}

void ucWS::FocusEditor()
{
    if (m_editor->isVisible())
        m_editor->setFocus();
}

QString ucWS::GetLibSQL(const QString& name) { return m_editor->GetLibSQL(name); }

int ucWS::MessagesLength() const { return m_messages->Text().size(); }
void ucWS::ClearMessages() { m_messages->SetText(QString()); }
void ucWS::AddMessageText(const QString& text) { m_messages->AddText(text); }

void ucWS::MessagesCaretToEnd()
{
    m_messages->SetSelStart(m_messages->Text().size());
    m_messages->SetSelLength(0);
}

void ucWS::SelectMessagesTab() { SelectTab(QStringLiteral("script_output")); }
void ucWS::ShowSelectedTabPane() { OnTabClick(m_tabs->currentIndex()); }

void ucWS::UpdatePanel(const QString& key, const QString& text, const QString& icon)
{
    if (gParent)
        WorksheetStep::Run([&] { gParent->UpdatePanel(key, text, icon); });
}

QString ucWS::GetPanelText(const QString& key) const
{
    if (!gParent)
        return QString();
    try {
        return gParent->GetPanelText(key);
    } catch (...) {
        return QString();
    }
}

void ucWS::SetBusyPointer(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

OraSessionPtr ucWS::Session() const
{
    if (gParent) {
        if (OraSessionPtr s = gParent->WindowSession())
            return s;
    }
    return oraSession;
}

OraDatabasePtr ucWS::Database() const { return oraDatabase; }
QString ucWS::UserName() const { return username; }
QString ucWS::ServerName() const { return servername; }
bool ucWS::AutoCommit() const { return pAutoCom; }

void ucWS::TransactionChanged(bool uncommitted) { emit TransactionStateChanged(uncommitted); }

bool ucWS::IsDBMSOutputOn() const { return gParent && gParent->isDBMSOutputOn(); }

void ucWS::DBMSOutputEnable(bool enabled) { emit DBMSOutputEnableEvent(enabled); }

void ucWS::ClearResults() { m_results->ClearResults(); }
void ucWS::ResetResultGrid() { ResultGridRoutines::ResetResultGrid(*m_results); }

void ucWS::AddDynaset(const OraDynasetPtr& dynaset, const QString& sql, bool runAsReport)
{
    m_results->AddDynaset(dynaset, oraDatabase, Session(), sql, false, QString(), QString(), runAsReport);
}

void ucWS::ResetResultIndex() { m_results->ResetIndex(); }

QString ucWS::FormatRowsAsText(const OraDynasetPtr& dynaset)
{
    return TextRows::FormatRowsAsText(dynaset, [this] { PumpMessages(); });
}

ucMyGrid* ucWS::HistoryGrid() { return m_history; }
ucMyVariable* ucWS::VariablePanel() { return m_variables; }

namespace {
ucWS::DescribeOpenerFn& InstalledDescribeOpener()
{
    static ucWS::DescribeOpenerFn opener;
    return opener;
}

} // namespace

void ucWS::SetDescribeOpener(DescribeOpenerFn opener) { InstalledDescribeOpener() = std::move(opener); }

QString ucWS::DescribeCommand(const QString& objectName)
{
    if (!oraDatabase)
        return kNotConnected;
    DescribeTarget t, target;
    bool viaSynonym = false;
    try {
        oraDatabase->LastServerErrReset();
        t = DescribeTarget::Find(oraDatabase, username, objectName);
        viaSynonym = t.error.isEmpty() && t.type == QLatin1String("SYNONYM")
            && DescribeTarget::SynonymTarget(oraDatabase, t, target);
    } catch (const std::exception& e) {
        return OraError::TextOf(e);
    }
    if (!t.error.isEmpty())
        return QStringLiteral("ORA-04043: object ") + objectName + QStringLiteral(" does not exist");
    if (viaSynonym)
        return OpenDescribeWindow(target.owner, target.name, target.type, t.owner, t.name);
    return OpenDescribeWindow(t.owner, t.name, t.type);
}

QString ucWS::ConnectCommand(const QString& statement)
{
    ConnectText::Parts parts;
    if (!ConnectText::Parse(statement, parts) || !gParent)
        return ConnectText::FailedText();
    return gParent->ConnectClick(parts.server, parts.user, parts.password);
}

bool ucWS::BindBuilderVariables(const OraDatabasePtr& db, ucMyVariable* panel)
{
    if (!m_builder)
        return false;
    m_builder->SetBindVariables(db);
    if (panel)
        m_builder->AddMyBindVariables(
            [panel](const QString& name, const QString& value, const QString& type) { panel->AddVariable(name, value, type); });
    return true;
}

bool ucWS::ShowVariablesDialog(VariableList& list) { return gParent && gParent->ShowVariablesDialog(list); }

bool ucWS::WriteLogEnabled() const { return gWriteLog == 1; }

void ucWS::WriteExecutionLog(const QString& statement, const QString& result, const QDateTime& start,
                             const QDateTime& end, bool hasVariables)
{
    ExecutionLog::Entry e;
    e.workspace = m_editor->SaveFilename;
    e.start = start;
    e.end = end;
    e.username = username;
    e.servername = servername;
    e.statement = statement;
    e.result = result;
    e.hasVariables = hasVariables;
    if (hasVariables)
        WorksheetStep::Run([&] {
            for (int i = 1; i <= m_variables->RowCount(); ++i)
                e.variables.append({m_variables->TextMatrix(i, 1), m_variables->TextMatrix(i, 2)});
        });
    WorksheetStep::Run([&] { ExecutionLog::Write(ProgramFolder::File(QStringLiteral("logs")), e, gLogUnicode == 1); });
}

void ucWS::ExecuteStart(bool allowCancel)
{
    emit ExecuteStarted(allowCancel);
    m_loadingShown = false;
    m_loadingStart = QDateTime::currentMSecsSinceEpoch();
    m_loadingTimer->start();
}

void ucWS::ExecuteCompleted()
{
    m_loadingTimer->stop();
    if (m_loadingShown && gParent)
        WorksheetStep::Run([&] { gParent->HideLoading(); });
    m_loadingShown = false;
    emit ExecuteFinished();
}

void ucWS::OnLoadingTick()
{
    // Only a call on the worker lets the timer run at all; the direct path shows nothing.
    if (!IsThreadRunning() || !gParent)
        return;
    if (!m_loadingShown) {
        m_loadingShown = true;
        WorksheetStep::Run([&] { gParent->InitLoading(); });
    }
    const float seconds = float(QDateTime::currentMSecsSinceEpoch() - m_loadingStart) / 1000.0f;
    WorksheetStep::Run([&] { gParent->Loading(seconds); });
}

void ucWS::LockExecuteEvent(bool locked) { emit LockExecuteChanged(locked); }

QList<QWidget*> ucWS::LockControls()
{
    QList<QWidget*> out = GetControls();
    out.removeAll(m_tabs);
    return out;
}

QWidget* ucWS::TabStrip() { return m_tabs; }

void ucWS::PumpMessages() { QCoreApplication::processEvents(); }

void ucWS::AddSelText(const QString& text) { m_editor->SetSelText(text); }

// --- editor commands ---------------------------------------------------------------------------

WorksheetMenus& ucWS::Menus()
{
    if (!m_menus)
        m_menus = std::make_unique<WorksheetMenus>(this);
    return *m_menus;
}






QString ucWS::OpenDescribeWindow(const QString& owner, const QString& name, const QString& type,
                                const QString& synOwner, const QString& synName)
{
    DescribeRequest r;
    r.owner = owner;
    r.name = name;
    r.type = type;
    r.synOwner = synOwner;
    r.synName = synName;
    r.session = Session();
    r.database = oraDatabase;
    r.server = servername;
    r.user = username;
    r.password = password;
    r.editorText = Text();
    r.caret = SelStart();
    r.colorIndex = ColorIndex;
    r.selectAnyTable = isSelectAnyTable;
    if (!InstalledDescribeOpener())
        return QStringLiteral("No describe window is available for ") + owner + QLatin1Char('.') + name;
    return InstalledDescribeOpener()(r);
}







void ucWS::EditorDrop()
{
    QString sql;
    emit GetDragDropSQL(sql);
    // A script run shows its pieces in the editor and puts the text back at its end: what
    // was dropped meanwhile would go with it.
    if (!sql.trimmed().isEmpty() && !(m_engine->State().ScriptRunning && m_commands->RefusedWhileRunning()))
        m_editor->SetSelText(QStringLiteral("\r\n") + sql);
    EnableDragMode(false);
}




void ucWS::ReloadLibraryKeyword()
{
    WorksheetStep::Run([&] { m_editor->LoadScriptKeywords(); });
}

void ucWS::FindNextText(const QString& text) { m_editor->FindNextText(text); }
void ucWS::FindPrevText(const QString& text) { m_editor->FindPrevText(text); }
void ucWS::GotoPosition(int position) { m_editor->GotoPosition(position); }

QString ucWS::GetCurrentFile() const
{
    try {
        return m_editor->SaveFilename;
    } catch (...) {
        return QString();
    }
}

void ucWS::ClearSelectors()
{
    SetTBValue(QStringLiteral("TABLE"), 0);
    SetTBValue(QStringLiteral("FIELD"), 0);
    ArrangePanes();
}

int ucWS::BrowseRows(int) const { return m_results->rows(); }
int ucWS::BrowseCols(int) const { return m_results->cols(); }
int ucWS::BrowseRow(int) const { return m_results->Row(); }
QString ucWS::BrowseText(int, int row, int col) const { return m_results->TextMatrix(row, col); }

QString ucWS::SaveRec(const QStringList&) { return QStringLiteral("Records cannot be added from here."); }

// --- editor commands and editor modes ------------------------------------------------------------

void ucWS::ShowContextMenu(double x, double y, const QString& menuName) { m_commands->ShowContextMenu(x, y, menuName); }
void ucWS::MenuCommand(const QString& key) { m_commands->MenuCommand(key); }
bool ucWS::HandleEditorKey(int keyCode, int shift) { return m_commands->HandleEditorKey(keyCode, shift); }
QString ucWS::DescribeObject(const QString& name) { return m_commands->DescribeObject(name); }
void ucWS::ListRecords() { m_commands->ListRecords(); }
void ucWS::RunMasterDetailAtCaret() { m_commands->RunMasterDetailAtCaret(); }
void ucWS::AddSQLToLibrary() { m_commands->AddSQLToLibrary(); }
void ucWS::SelectControl() { m_commands->SelectControl(); }
void ucWS::SelectFunc() { m_commands->SelectFunc(); }
void ucWS::RunSQLAdvisor() { m_commands->RunSQLAdvisor(); }
void ucWS::GetAdv(const QString& statement) { m_commands->GetAdv(statement); }
void ucWS::BrowseRecord() { m_commands->BrowseRecord(); }
void ucWS::ShowWorkspace() { m_builders->ShowWorkspace(); }
void ucWS::ShowSQLBuilder() { m_builders->ShowSQLBuilder(); }
void ucWS::ShowSQLMasterBuilder() { m_builders->ShowSQLMasterBuilder(); }
void ucWS::RunMasterDetail(const QString& sql) { m_builders->RunMasterDetail(sql); }
void ucWS::ChangeSQLCase(bool pLower) { m_commands->ChangeSQLCase(pLower); }
void ucWS::MergeSQLToLine() { m_commands->MergeSQLToLine(); }
void ucWS::FormatCurrentSQL() { m_commands->FormatCurrentSQL(); }
