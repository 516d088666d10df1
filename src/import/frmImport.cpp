#include "import/frmImport.h"

#include "companion/RptCommon.h"
#include "common/HelpPages.h"
#include "companion/CompanionColors.h"
#include "companion/CompanionCommandLine.h"
#include "companion/LoginForm.h"
#include "controls/editor/rtCM.h"
#include "controls/shared/EditGridModel.h"
#include "controls/shared/ucEditGrid.h"
#include "import/ImportRunner.h"
#include "import/InsertStatement.h"
#include "import/SourceConnectionString.h"
#include "import/SourceFactory.h"
#include "import/SourceSql.h"
#include "import/TextSource.h"
#include "import/frmOtherSource.h"
#include "import/frmPreview.h"
#include "import/frmShowSQL.h"
#include "logon/modTNS.h"
#include "ora/OraCallMutex.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

struct PageText {
    const char* title;
    const char* text;
};
const PageText kPageTexts[frmImport::kPages] = {
    {"Choose Data Source",
     "Please select the data source from the following sources. Then, select the file to import. You can then alter "
     "the extraction SQL text in the right textbox if necessary."},
    {"Choose Target Table", "Please select the target table for the data to be imported."},
    {"Column Mappings",
     "For each target column, you can specify the source column or specify the row function in the function column. "
     "eg.: to_date(:HIREDATE,'MM/DD/YYYY'), where :HIREDATE represents the source column name."},
    {"Set Import Options", "Check the Run Immediately checkbox and then click the Next button to start the import."},
    {"Data Import",
     "Click the Stop button to stop the import process. If you have unchecked the Auto Commit option, you need to "
     "manually commit or rollback the changes after the data import."},
};

// The source panels under the kind combo, in the stack's order.
enum Panel { FilePanel, OraclePanel, SqlServerPanel, OtherPanel };
// The mapping grid's columns.
enum MapCol { ColCheck = 1, ColSource = 2, ColDestination = 3, ColFunction = 4 };

constexpr const char* kNext = "Next >";
constexpr const char* kStop = "Stop";
constexpr const char* kNew = "New";

const QString kTablesSql = QStringLiteral(
    "SELECT T.TABLE_NAME, O.STATUS,O.CREATED, O.LAST_DDL_TIME, T.PARTITIONED  FROM ALL_TABLES T, ALL_OBJECTS O WHERE "
    "T.OWNER = O.OWNER AND T.TABLE_NAME = O.OBJECT_NAME AND O.OBJECT_TYPE ='TABLE' AND T.OWNER =:OWNER order by "
    "t.table_name ");
const QString kColumnsSql = QStringLiteral(
    "select column_name,data_type from all_tab_columns where table_name = :table_name and owner=:owner order by "
    "column_id");

void Rebind(OraDatabase& db, const QString& name, const QString& value)
{
    db.Parameters().Remove(name);
    db.Parameters().Add(name, OraValue(value), 1);
}

QLabel* Bold(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

frmImport::frmImport(QWidget* parent) : QMainWindow(parent), CompanionConnection(QStringLiteral("Login - Brellox"))
{
    setWindowTitle(QStringLiteral("Brellox"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9.75);
    setFont(arial);
    m_runner = new ImportRunner(this);
    m_preview = new frmPreview(this);
    m_showSql = new frmShowSQL(this);
    BuildControls();
    connect(m_runner, &ImportRunner::Progressed, this, &frmImport::Progressed);
    connect(m_runner, &ImportRunner::Finished, this, &frmImport::RunFinished);
}

frmImport::~frmImport()
{
    // A run still going ends with the window; its rows so far stay as Auto Commit left them.
    delete m_runner;
    m_runner = nullptr;
    Unload();
}

// ---------------------------------------------------------------------------------------------
// Controls

void frmImport::BuildControls()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* banner = new QWidget(central);
    banner->setAutoFillBackground(true);
    QPalette bp = banner->palette();
    bp.setColor(QPalette::Window, Qt::white);
    bp.setColor(QPalette::WindowText, Qt::black);
    banner->setPalette(bp);
    auto* bl = new QHBoxLayout(banner);
    bl->setContentsMargins(16, 10, 12, 10);
    auto* texts = new QVBoxLayout;
    lbBanner01 = Bold(QString(), banner);
    lbBanner02 = new QLabel(banner);
    lbBanner02->setWordWrap(true);
    lbBanner02->setContentsMargins(14, 0, 0, 0);
    texts->addWidget(lbBanner01);
    texts->addWidget(lbBanner02);
    bl->addLayout(texts, 1);
    auto* icon = new QLabel(banner);
    icon->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    icon->setFixedSize(36, 36);
    icon->setScaledContents(true);
    bl->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(banner);
    auto* rule = new QFrame(central);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout->addWidget(rule);

    Pages = new QStackedWidget(central);
    Pages->addWidget(BuildSourcePage());
    Pages->addWidget(BuildTargetPage());
    Pages->addWidget(BuildMappingPage());
    Pages->addWidget(BuildOptionsPage());
    Pages->addWidget(BuildRunPage());
    for (int i = 0; i < Pages->count(); ++i)
        Pages->widget(i)->layout()->setContentsMargins(12, 10, 12, 6);
    layout->addWidget(Pages, 1);

    auto* rule2 = new QFrame(central);
    rule2->setFrameShape(QFrame::HLine);
    rule2->setFrameShadow(QFrame::Sunken);
    layout->addWidget(rule2);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 10);
    bar->setSpacing(6);
    cmdHelp = new QPushButton(QStringLiteral("Help"), central);
    cmdRollback = new QPushButton(QStringLiteral("Rollback"), central);
    cmdCommit = new QPushButton(QStringLiteral("Commit"), central);
    cmdBack = new QPushButton(QStringLiteral("< Back"), central);
    cmdNext = new QPushButton(QString::fromLatin1(kNext), central);
    bar->addStretch();
    for (QPushButton* b : {cmdHelp, cmdRollback, cmdCommit, cmdBack, cmdNext}) {
        b->setMinimumWidth(Twips::ToPixelsX(1215));
        bar->addWidget(b);
    }
    layout->addLayout(bar);
    cmdRollback->hide();
    cmdCommit->hide();
    cmdRollback->setEnabled(false);
    cmdCommit->setEnabled(false);
    cmdBack->setEnabled(false);
    cmdNext->setEnabled(false);

    connect(cmdHelp, &QPushButton::clicked, this, &frmImport::cmdHelpClick);
    connect(cmdBack, &QPushButton::clicked, this, &frmImport::cmdBackClick);
    connect(cmdNext, &QPushButton::clicked, this, &frmImport::cmdNextClick);
    connect(cmdCommit, &QPushButton::clicked, this, &frmImport::cmdCommitClick);
    connect(cmdRollback, &QPushButton::clicked, this, &frmImport::cmdRollbackClick);

    ShowBanner();
    cmbSourceDatabaseClick();
    setFixedSize(qMax(Twips::ToPixelsX(8445), 780), qMax(Twips::ToPixelsY(7635), 560));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QWidget* frmImport::BuildSourcePage()
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);

    auto* left = new QVBoxLayout;
    auto* comboRow = new QHBoxLayout;
    comboRow->addWidget(new QLabel(QStringLiteral("Data Source:"), page));
    cmbSourceDatabase = new QComboBox(page);
    const std::pair<const char*, SourceKind> kinds[] = {
        {"EXCEL", SourceKind::Excel}, {"ACCESS", SourceKind::Access}, {"CSV", SourceKind::Csv},
        {"ORACLE", SourceKind::Oracle}, {"MSSQL", SourceKind::MsSql}, {"OTHER", SourceKind::Other}};
    for (const auto& k : kinds)
        cmbSourceDatabase->addItem(QString::fromLatin1(k.first), int(k.second));
    comboRow->addWidget(cmbSourceDatabase, 1);
    left->addLayout(comboRow);

    SourcePanels = new QStackedWidget(page);
    // File panel.
    auto* file = new QWidget;
    auto* fl = new QVBoxLayout(file);
    fl->setContentsMargins(0, 6, 0, 0);
    fl->addWidget(new QLabel(QStringLiteral("File to be Imported:"), file));
    auto* fileRow = new QHBoxLayout;
    txtFile = new QLineEdit(file);
    txtFile->setReadOnly(true);
    cmdFile = new QPushButton(QStringLiteral("..."), file);
    cmdFile->setFixedWidth(32);
    fileRow->addWidget(txtFile, 1);
    fileRow->addWidget(cmdFile);
    fl->addLayout(fileRow);
    chkHeader = new QCheckBox(QStringLiteral("First row is the column header."), file);
    chkHeader->setChecked(true);
    fl->addWidget(chkHeader);
    AccPasswordPanel = new QWidget(file);
    auto* al = new QGridLayout(AccPasswordPanel);
    al->setContentsMargins(0, 4, 0, 0);
    chkAccPassword = new QCheckBox(QStringLiteral("With password"), AccPasswordPanel);
    txtAccPassword = new QLineEdit(AccPasswordPanel);
    txtAccPassword->setEchoMode(QLineEdit::Password);
    cmdAccConnect = new QPushButton(QStringLiteral("Connect"), AccPasswordPanel);
    al->addWidget(chkAccPassword, 0, 0, 1, 2);
    al->addWidget(new QLabel(QStringLiteral("Password:"), AccPasswordPanel), 1, 0);
    al->addWidget(txtAccPassword, 1, 1);
    al->addWidget(cmdAccConnect, 2, 1, Qt::AlignRight);
    txtAccPassword->setEnabled(false);
    cmdAccConnect->setEnabled(false);
    fl->addWidget(AccPasswordPanel);
    fl->addStretch();
    SourcePanels->addWidget(file);

    // Oracle panel.
    auto* ora = new QWidget;
    auto* of = new QFormLayout(ora);
    of->setContentsMargins(0, 6, 0, 0);
    txtOraUsername = new QLineEdit(ora);
    txtOraPassword = new QLineEdit(ora);
    txtOraPassword->setEchoMode(QLineEdit::Password);
    txtOraServername = new QLineEdit(ora);
    cmdOraConnect = new QPushButton(QStringLiteral("Connect"), ora);
    of->addRow(QStringLiteral("Username:"), txtOraUsername);
    of->addRow(QStringLiteral("Password:"), txtOraPassword);
    of->addRow(QStringLiteral("Servername:"), txtOraServername);
    auto* oc = new QHBoxLayout;
    oc->addStretch();
    oc->addWidget(cmdOraConnect);
    of->addRow(oc);
    SourcePanels->addWidget(ora);

    // SQL Server panel.
    auto* mss = new QWidget;
    auto* mf = new QFormLayout(mss);
    mf->setContentsMargins(0, 6, 0, 0);
    txtSQLServername = new QLineEdit(mss);
    txtSQLDatabase = new QLineEdit(mss);
    optSQLWinAuth = new QRadioButton(QStringLiteral("Windows authentication"), mss);
    optSQLServerAuth = new QRadioButton(QStringLiteral("SQL Server authentication"), mss);
    optSQLWinAuth->setChecked(true);
    txtSQLUsername = new QLineEdit(mss);
    txtSQLPassword = new QLineEdit(mss);
    txtSQLPassword->setEchoMode(QLineEdit::Password);
    cmdSQLConnect = new QPushButton(QStringLiteral("Connect"), mss);
    mf->addRow(QStringLiteral("Servername:"), txtSQLServername);
    mf->addRow(QStringLiteral("Database:"), txtSQLDatabase);
    mf->addRow(optSQLWinAuth);
    mf->addRow(optSQLServerAuth);
    mf->addRow(QStringLiteral("Username:"), txtSQLUsername);
    mf->addRow(QStringLiteral("Password:"), txtSQLPassword);
    auto* mc = new QHBoxLayout;
    mc->addStretch();
    mc->addWidget(cmdSQLConnect);
    mf->addRow(mc);
    txtSQLUsername->setEnabled(false);
    txtSQLPassword->setEnabled(false);
    SourcePanels->addWidget(mss);

    // OTHER: only its Connect, right-aligned under the combo.
    auto* other = new QWidget;
    auto* ol = new QHBoxLayout(other);
    ol->setContentsMargins(0, 6, 0, 0);
    cmdOtherConnect = new QPushButton(QStringLiteral("Connect"), other);
    ol->addStretch();
    ol->addWidget(cmdOtherConnect, 0, Qt::AlignTop);
    SourcePanels->addWidget(other);
    left->addWidget(SourcePanels);
    left->addStretch();
    row->addLayout(left, 4);

    // The tables or the query of the source.
    SourceTabs = new QWidget(page);
    auto* tl = new QVBoxLayout(SourceTabs);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(0);
    TabStrip1 = new QTabBar(SourceTabs);
    TabStrip1->addTab(QStringLiteral("Select Table"));
    TabStrip1->addTab(QStringLiteral("Define Query"));
    TabStrip1->setDrawBase(false);
    tl->addWidget(TabStrip1);
    TabPanels = new QStackedWidget(SourceTabs);
    TabPanels->setFrameShape(QFrame::StyledPanel);
    auto* tables = new QWidget;
    auto* tbl = new QVBoxLayout(tables);
    tbl->addWidget(new QLabel(QStringLiteral("Select a Table:"), tables));
    lvSrcTables = new QListWidget(tables);
    tbl->addWidget(lvSrcTables, 1);
    cmdBrowse = new QPushButton(QStringLiteral("Preview..."), tables);
    auto* pb1 = new QHBoxLayout;
    pb1->addStretch();
    pb1->addWidget(cmdBrowse);
    tbl->addLayout(pb1);
    TabPanels->addWidget(tables);
    auto* query = new QWidget;
    auto* ql = new QVBoxLayout(query);
    txtSrcSQL = new rtCM(query);
    txtSrcSQL->SetDisplayLeftMargin(false);
    txtSrcSQL->SetLineNumbering(false);
    ql->addWidget(txtSrcSQL, 1);
    cmdBrowse2 = new QPushButton(QStringLiteral("Preview..."), query);
    auto* pb2 = new QHBoxLayout;
    pb2->addStretch();
    pb2->addWidget(cmdBrowse2);
    ql->addLayout(pb2);
    TabPanels->addWidget(query);
    tl->addWidget(TabPanels, 1);
    row->addWidget(SourceTabs, 5);

    connect(cmbSourceDatabase, QOverload<int>::of(&QComboBox::activated), this, [this] { cmbSourceDatabaseClick(); });
    connect(cmdFile, &QPushButton::clicked, this, &frmImport::cmdFileClick);
    connect(chkHeader, &QCheckBox::clicked, this, &frmImport::chkHeaderClick);
    connect(chkAccPassword, &QCheckBox::clicked, this, &frmImport::chkAccPasswordClick);
    connect(cmdAccConnect, &QPushButton::clicked, this, [this] { GetTables(txtFile->text()); });
    connect(cmdOraConnect, &QPushButton::clicked, this, &frmImport::cmdOraConnectClick);
    connect(cmdSQLConnect, &QPushButton::clicked, this, &frmImport::cmdSQLConnectClick);
    connect(optSQLWinAuth, &QRadioButton::toggled, this, &frmImport::optSQLAuthClick);
    connect(cmdOtherConnect, &QPushButton::clicked, this, &frmImport::cmdOtherConnectClick);
    connect(TabStrip1, &QTabBar::currentChanged, this, &frmImport::TabStrip1Click);
    connect(lvSrcTables, &QListWidget::currentRowChanged, this, [this] { lvSrcTablesClick(); });
    connect(txtSrcSQL, &rtCM::Change, this, [this] { MappingStale = true; });
    connect(cmdBrowse, &QPushButton::clicked, this, &frmImport::PreviewClick);
    connect(cmdBrowse2, &QPushButton::clicked, this, &frmImport::PreviewClick);
    return page;
}

QWidget* frmImport::BuildTargetPage()
{
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    auto* schemaRow = new QHBoxLayout;
    schemaRow->addWidget(new QLabel(QStringLiteral("Schema:"), page));
    cmbSchema = new QComboBox(page);
    cmbSchema->setEditable(true);
    cmbSchema->setInsertPolicy(QComboBox::NoInsert);
    cmbSchema->setMaxVisibleItems(20);
    cmbSchema->setMinimumWidth(260);
    schemaRow->addWidget(cmbSchema);
    schemaRow->addStretch();
    l->addLayout(schemaRow);
    l->addWidget(new QLabel(QStringLiteral("Select a Table:"), page));
    lvTables = new QListWidget(page);
    l->addWidget(lvTables, 1);
    connect(cmbSchema, QOverload<int>::of(&QComboBox::activated), this, [this] { cmbSchemaClick(); });
    connect(lvTables, &QListWidget::currentRowChanged, this, [this] { lvTablesClick(); });
    return page;
}

QWidget* frmImport::BuildMappingPage()
{
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    ucEditGrid1 = new ucEditGrid(page);
    ucEditGrid1->CommitHidesEditor = true;
    ucEditGrid1->ClipboardKeysEdit = true;
    ucEditGrid1->EnterCellMayCancel = true;
    ucEditGrid1->KeepDesignedFont();
    ucEditGrid1->showMenu = false;
    ucEditGrid1->ShowMoreButton = false;
    ucEditGrid1->setCols(5);
    ucEditGrid1->setRows(1);
    l->addWidget(ucEditGrid1, 1);
    auto* buttons = new QHBoxLayout;
    cmdMapOrder = new QPushButton(QStringLiteral("Map by Order"), page);
    cmdMapName = new QPushButton(QStringLiteral("Map by Name"), page);
    cmdShowSQL = new QPushButton(QStringLiteral("Show SQL"), page);
    for (QPushButton* b : {cmdMapOrder, cmdMapName, cmdShowSQL})
        b->setMinimumWidth(Twips::ToPixelsX(1455));
    buttons->addWidget(cmdMapOrder);
    buttons->addWidget(cmdMapName);
    buttons->addStretch();
    buttons->addWidget(cmdShowSQL);
    l->addLayout(buttons);
    connect(cmdMapOrder, &QPushButton::clicked, this, &frmImport::cmdMapOrderClick);
    connect(cmdMapName, &QPushButton::clicked, this, &frmImport::cmdMapNameClick);
    connect(cmdShowSQL, &QPushButton::clicked, this, &frmImport::cmdShowSQLClick);
    // A row fed by a marker takes nothing else: only its Source can change.
    connect(ucEditGrid1, &ucEditGrid::StartEdit, this, [this](bool& allow) {
        const int r = ucEditGrid1->Row();
        if (r < 1 || r >= ucEditGrid1->rows()) {
            allow = false;
            return;
        }
        if (ColumnMapping::IsMarker(ucEditGrid1->TextMatrix(r, ColSource)) && ucEditGrid1->col() != ColSource)
            allow = false;
    }, Qt::DirectConnection);
    connect(ucEditGrid1, &ucEditGrid::Change, this, [this](int row, int, const QString&, const QString&) {
        if (row >= 1 && ColumnMapping::IsMarker(ucEditGrid1->TextMatrix(row, ColSource)))
            ucEditGrid1->setTextMatrix(row, ColFunction, QString());
    });
    return page;
}

QWidget* frmImport::BuildOptionsPage()
{
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    chkRun = new QCheckBox(QStringLiteral("Run Immediately"), page);
    l->addWidget(chkRun);
    l->addSpacing(10);
    l->addWidget(Bold(QStringLiteral("Import Options:"), page));
    auto* opts = new QVBoxLayout;
    opts->setContentsMargins(18, 0, 0, 0);
    chkAutoCommit = new QCheckBox(QStringLiteral("Auto Commit"), page);
    chkAutoCommit->setChecked(true);
    chkShowError = new QCheckBox(QStringLiteral("Show Error Records"), page);
    chkShowError->setChecked(true);
    chkStopAtFailure = new QCheckBox(QStringLiteral("Stop at the first failed record"), page);
    chkDelete = new QCheckBox(QStringLiteral("Delete all records from the target table before importing records."), page);
    opts->addWidget(chkAutoCommit);
    opts->addWidget(chkShowError);
    opts->addWidget(chkStopAtFailure);
    opts->addWidget(chkDelete);
    fraDelete = new QGroupBox(page);
    auto* fl = new QVBoxLayout(fraDelete);
    chkTruncateRec = new QCheckBox(QStringLiteral("Truncate the target table."), fraDelete);
    auto* note = new QLabel(QStringLiteral("Once the table is truncated, it cannot be rollbacked."), fraDelete);
    note->setContentsMargins(22, 0, 0, 4);
    chkDeleteRec = new QCheckBox(QStringLiteral("Delete all records from the target table."), fraDelete);
    fl->addWidget(chkTruncateRec);
    fl->addWidget(note);
    fl->addWidget(chkDeleteRec);
    fraDelete->setEnabled(false);
    auto* fr = new QHBoxLayout;
    fr->setContentsMargins(22, 0, 0, 0);
    fr->addWidget(fraDelete);
    fr->addStretch();
    opts->addLayout(fr);
    l->addLayout(opts);
    l->addStretch();
    connect(chkRun, &QCheckBox::clicked, this, &frmImport::chkRunClick);
    connect(chkDelete, &QCheckBox::clicked, this, &frmImport::chkDeleteClick);
    connect(chkDeleteRec, &QCheckBox::clicked, this, &frmImport::chkDeleteRecClick);
    connect(chkTruncateRec, &QCheckBox::clicked, this, &frmImport::chkTruncateRecClick);
    return page;
}

QWidget* frmImport::BuildRunPage()
{
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    pgbRun = new QProgressBar(page);
    pgbRun->setRange(0, 100);
    pgbRun->setValue(0);
    pgbRun->setTextVisible(false);
    l->addWidget(pgbRun);
    auto* counters = new QHBoxLayout;
    lbStatus = new QLabel(QStringLiteral("Importing: 0/0"), page);
    lbSucc = new QLabel(QStringLiteral("Success: 0"), page);
    lbFailed = new QLabel(QStringLiteral("Failed: 0"), page);
    counters->addWidget(lbStatus, 2);
    counters->addWidget(lbSucc, 1);
    counters->addWidget(lbFailed, 1);
    l->addLayout(counters);
    txtLog = new rtCM(page);
    // The editor shows its line numbers only beside its left margin.
    txtLog->SetDisplayLeftMargin(true);
    txtLog->SetLineNumbering(true);
    l->addWidget(txtLog, 1);
    auto* sl = new QHBoxLayout;
    cmdSaveLog = new QPushButton(QStringLiteral("Save Log"), page);
    sl->addStretch();
    sl->addWidget(cmdSaveLog);
    l->addLayout(sl);
    connect(cmdSaveLog, &QPushButton::clicked, this, &frmImport::cmdSaveLogClick);
    return page;
}

// ---------------------------------------------------------------------------------------------
// Start-up, session and closing

bool frmImport::Load(const CompanionCommandLine& commandLine)
{
    CompanionColors::InitColorThemes();
    Logon().Label6->setText(QStringLiteral("Brellox 2.0.3"));
    bool connected = false;
    if (commandLine.HasConnection()) {
        // The third token, an import type, is accepted and not used.
        username = commandLine.User();
        servername = commandLine.Server();
        password = commandLine.Password();
        try {
            ConnectCurrent();
            connected = true;
        } catch (const std::exception& e) {
            Message(OraError::TextOf(e));
        }
    }
    show();
    if (!connected && !ReconnectAs()) {
        hide();
        return false;
    }
    int index = -1;
    CompanionColors::ApplyColorTheme(this, index, true, CompanionColors::kBrellox);
    return true;
}

void frmImport::OpenTargetSession(const QString& server, const QString& user, const QString& pass)
{
    GetConnect(server, user, pass);
}

void frmImport::ConnectLogon(const QString& server, const QString& user, const QString& pass)
{
    OpenTargetSession(server, user, pass);
}

void frmImport::SessionOpened() { ShowCaption(); }

void frmImport::ShowCaption() { setWindowTitle(QStringLiteral("Brellox - ") + username + QLatin1Char('@') + servername); }

bool frmImport::Running() const { return m_running; }

bool frmImport::TransactionOpen() const { return m_transactionOpen; }

void frmImport::closeEvent(QCloseEvent* e)
{
    if (RefuseClose(e, Running()))
        return;
    if (m_transactionOpen) {
        // The run's rows wait for a decision; closing must not take it silently.
        const int answer = Dialogs::Get().MsgBox(
            QStringLiteral("The imported rows are not committed yet.\r\nCommit them before closing?\r\n(No rolls them back.)"),
            Mb::YesNoCancel | Mb::Question, Dialogs::ProductName(), this);
        if (answer == Mb::Cancel) {
            e->ignore();
            return;
        }
        EndTransaction(answer == Mb::Yes);
        if (m_transactionOpen) {
            e->ignore();
            return;
        }
    }
    e->accept();
    Unload();
}

void frmImport::Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_preview->hide();
    m_showSql->hide();
    m_recordset.reset();
    m_source.reset();
    CloseConnection();
}

void frmImport::Message(const QString& text) { Dialogs::Get().MsgBox(text, Mb::OKOnly, Dialogs::ProductName(), this); }

QString frmImport::OnWorker(const std::function<void()>& step)
{
    WaitCursor wait;
    return CompanionWorker::FailureText([&] { m_worker.Run(step); });
}

QStringList frmImport::Column(const QString& sql)
{
    const OraDatabasePtr db = oraDatabase;
    if (!db)
        throw OraError::Program(QStringLiteral("Not connected to a database."));
    auto rows = std::make_shared<QStringList>();
    auto dyn = std::make_shared<OraDynasetPtr>();
    m_worker.Run([db, sql, rows, dyn] {
        // held from the reset on: no other job's error comes in between
        const std::lock_guard<OraCallMutex> held(db->Session()->CallMutex());
        db->LastServerErrReset();
        *dyn = db->CreateDynaset(sql, 0);
        OraDynasetPtr d = *dyn;
        for (d->MoveFirst(); !d->IsEOF(); d->MoveNext())
            rows->append(GetFieldString(d, 0));
    });
    m_dynaset = *dyn;
    return *rows;
}

// ---------------------------------------------------------------------------------------------
// Pages

void frmImport::ShowBanner()
{
    lbBanner01->setText(QString::fromLatin1(kPageTexts[m_page].title));
    lbBanner02->setText(QString::fromLatin1(kPageTexts[m_page].text));
}

void frmImport::GoToPage(int step)
{
    m_page = qBound(0, m_page + step, kPages - 1);
    cmdBack->setEnabled(true);
    Pages->setCurrentIndex(m_page);
    ShowBanner();
    try {
        switch (m_page) {
        case 0:
            cmdBack->setEnabled(false);
            break;
        case 1:
            if (cmbSchema->count() == 0 && step == 1)
                LoadSchemasAndTables();
            cmdNext->setEnabled(lvTables->count() > 0);
            break;
        case 2:
            cmdBack->setEnabled(true);
            cmdNext->setEnabled(true);
            if (step == 1)
                BuildMapping(0);
            break;
        case 3:
            cmdNext->setText(QString::fromLatin1(kNext));
            chkRun->setChecked(false);
            cmdNext->setEnabled(false);
            break;
        case 4:
            RunImport();
            break;
        }
    } catch (const std::exception& e) {
        Message(OraError::TextOf(e));
    }
}

void frmImport::cmdNextClick()
{
    if (m_worker.Busy()) {
        // The click waits for the source call under way (its result may be what Next reads).
        if (!m_nextPending) {
            m_nextPending = true;
            QTimer::singleShot(50, this, [this] {
                m_nextPending = false;
                cmdNextClick();
            });
        }
        return;
    }
    const QString caption = cmdNext->text();
    if (caption == QLatin1String(kNew)) {
        m_page = 0;
        Pages->setCurrentIndex(0);
        ShowBanner();
        cmdBack->setEnabled(false);
        MappingStale = true;
        cmdNext->setText(QString::fromLatin1(kNext));
        cmdNext->setEnabled(true);
        return;
    }
    if (caption == QLatin1String(kStop)) {
        m_runner->Stop();
        return;
    }
    if (m_page == 0) {
        const QString query = txtSrcSQL->Text();
        if (query.trimmed().isEmpty()) {
            Message(QStringLiteral("Invalid Table or Query."));
            return;
        }
        bool ok = false;
        GetColumns(query, ok);
        if (!ok)
            return;
    }
    GoToPage(+1);
}

void frmImport::cmdHelpClick() { HelpPages::ShowHelpPage(QStringLiteral("Brellox.html")); }

void frmImport::chkRunClick() { cmdNext->setEnabled(chkRun->isChecked()); }

void frmImport::chkDeleteClick()
{
    if (!chkDelete->isChecked()) {
        chkDeleteRec->setChecked(false);
        chkTruncateRec->setChecked(false);
    }
    fraDelete->setEnabled(chkDelete->isChecked());
}

void frmImport::chkDeleteRecClick()
{
    if (chkDeleteRec->isChecked())
        chkTruncateRec->setChecked(false);
}

void frmImport::chkTruncateRecClick()
{
    if (chkTruncateRec->isChecked())
        chkDeleteRec->setChecked(false);
}

// ---------------------------------------------------------------------------------------------
// Page 0: the source

SourceKind frmImport::Kind() const { return SourceKind(cmbSourceDatabase->currentData().toInt()); }

void frmImport::cmbSourceDatabaseClick()
{
    MappingStale = true;
    const int index = cmbSourceDatabase->currentIndex();
    if (index != m_lastKind) {
        txtFile->clear();
        txtFile->setToolTip(QString());
        m_lastFile.clear();
        QSignalBlocker block(lvSrcTables);
        lvSrcTables->clear();
    }
    switch (Kind()) {
    case SourceKind::Excel:
    case SourceKind::Csv:
        SourcePanels->setCurrentIndex(FilePanel);
        chkHeader->show();
        AccPasswordPanel->hide();
        break;
    case SourceKind::Access:
        SourcePanels->setCurrentIndex(FilePanel);
        chkHeader->hide();
        AccPasswordPanel->show();
        break;
    case SourceKind::Oracle:
        SourcePanels->setCurrentIndex(OraclePanel);
        break;
    case SourceKind::MsSql:
        SourcePanels->setCurrentIndex(SqlServerPanel);
        break;
    case SourceKind::Other:
        SourcePanels->setCurrentIndex(OtherPanel);
        break;
    }
    m_lastKind = index;
    ShowSourcePanels(false, true);
}

void frmImport::cmdFileClick()
{
    QString filter;
    switch (Kind()) {
    case SourceKind::Excel:
        filter = QStringLiteral("Excel (*.xls;*.xlsx)|*.xls;*.xlsx");
        break;
    case SourceKind::Access:
        filter = QStringLiteral("Access (*.mdb)|*.mdb");
        break;
    default:
        filter = QStringLiteral("Text;CSV (*.txt;*.csv)|*.txt;*.csv");
        break;
    }
    const QString path = Dialogs::Get().OpenFileName(QStringLiteral("File"), FolderPart(txtFile->text()), filter, nullptr, this);
    if (path.isEmpty())
        return;
    txtFile->setText(path);
    txtFile->setToolTip(path);
    if (path != m_lastFile)
        MappingStale = true;
    m_lastFile = path;
    if (Kind() == SourceKind::Access && chkAccPassword->isChecked()) {
        ShowSourcePanels(false, true);
        txtAccPassword->setFocus();
        return;
    }
    GetTables(path);
}

void frmImport::chkHeaderClick()
{
    if (txtFile->text().isEmpty())
        return;
    // The header setting is part of the connection: connect again.
    GetTables(txtFile->text());
}

void frmImport::chkAccPasswordClick()
{
    txtAccPassword->setEnabled(chkAccPassword->isChecked());
    cmdAccConnect->setEnabled(chkAccPassword->isChecked());
}

void frmImport::cmdOraConnectClick()
{
    if (txtOraUsername->text().isEmpty()) {
        Message(QStringLiteral("Please enter username !"));
        txtOraUsername->setFocus();
        return;
    }
    GetTables(QString());
}

void frmImport::cmdSQLConnectClick()
{
    if (optSQLServerAuth->isChecked() && txtSQLUsername->text().isEmpty()) {
        Message(QStringLiteral("Please enter username !"));
        txtSQLUsername->setFocus();
        return;
    }
    GetTables(QString());
}

void frmImport::optSQLAuthClick()
{
    txtSQLUsername->setEnabled(optSQLServerAuth->isChecked());
    txtSQLPassword->setEnabled(optSQLServerAuth->isChecked());
}

void frmImport::cmdOtherConnectClick()
{
    frmOtherSource dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString cs = dialog.ConnectionString();
    if (cs.isEmpty())
        return;
    if (OpenSourceConnection(cs))
        ShowSourcePanels(true, false);
    else
        ShowSourcePanels(false, true);
}

QString frmImport::SourceConnectionText() const
{
    SourceConnectionString::Parts p;
    p.kind = Kind();
    p.header = chkHeader->isChecked();
    switch (p.kind) {
    case SourceKind::Excel:
        p.file = txtFile->text();
        break;
    case SourceKind::Csv:
        p.file = FolderPart(txtFile->text());
        break;
    case SourceKind::Access:
        p.file = txtFile->text();
        p.withPassword = chkAccPassword->isChecked();
        p.password = txtAccPassword->text();
        break;
    case SourceKind::Oracle:
        p.user = txtOraUsername->text();
        p.password = txtOraPassword->text();
        p.server = ResolveConnectString(txtOraServername->text());
        break;
    case SourceKind::MsSql:
        p.server = txtSQLServername->text();
        p.database = txtSQLDatabase->text();
        p.windowsAuthentication = optSQLWinAuth->isChecked();
        p.user = txtSQLUsername->text();
        p.password = txtSQLPassword->text();
        break;
    case SourceKind::Other:
        return m_otherString;
    }
    return SourceConnectionString::Build(p);
}

bool frmImport::OpenSourceConnection(const QString& connectionString)
{
    const SourceKind kind = Kind();
    m_recordset.reset();
    m_source.reset();
    m_connectionString.clear();
    std::unique_ptr<ImportSource> opened;
    const QString error = OnWorker([&] { opened = SourceFactory::Open(kind, connectionString); });
    if (!error.isEmpty()) {
        QString text = error;
        if (kind == SourceKind::Other && text.contains(QLatin1String("PASSWORD"), Qt::CaseInsensitive))
            text += QStringLiteral("\r\nRemember to check the Save Password option in the connection dialog box.");
        Message(text);
        return false;
    }
    m_source = std::move(opened);
    m_connectionString = connectionString;
    if (kind == SourceKind::Other)
        m_otherString = connectionString;
    return true;
}

void frmImport::GetTables(const QString& file)
{
    if (!OpenSourceConnection(SourceConnectionText())) {
        ShowSourcePanels(false, true);
        return;
    }
    ShowSourcePanels(true, true);
    QStringList tables;
    ImportSource* source = m_source.get();
    const QString error = OnWorker([&] { tables = source->Tables(); });
    if (!error.isEmpty()) {
        Message(QStringLiteral("Get Tables: ") + error);
        return;
    }
    {
        QSignalBlocker block(lvSrcTables);
        lvSrcTables->clear();
        lvSrcTables->addItems(tables);
        if (!tables.isEmpty()) {
            int select = 0;
            if (Kind() == SourceKind::Csv)
                select = qMax(0, int(tables.indexOf(TextSource::TableName(FileNamePart(file)))));
            lvSrcTables->setCurrentRow(select);
        }
    }
    m_lastSrcTable = lvSrcTables->currentItem() ? lvSrcTables->currentItem()->text() : QString();
    ShowSourcePanels(true, true);
    txtSrcSQL->SetText(GetSrcSQL());
}

QString frmImport::GetSrcSQL()
{
    QListWidgetItem* item = lvSrcTables->currentItem();
    if (!m_source || !item) {
        Message(QStringLiteral("Invalid Table or Query."));
        return QString();
    }
    const QString table = item->text();
    const bool brackets = m_source->Brackets();
    const QString probe = SourceSql::ProbeQuery(table, brackets);
    ResetRecordset();
    ImportSource* source = m_source.get();
    std::shared_ptr<ImportRecordset> rs;
    const QString error = OnWorker([&] { rs = source->Open(probe); });
    if (!error.isEmpty()) {
        Message(error);
        return QString();
    }
    m_recordset = rs;
    m_fields = rs->FieldNames();
    return SourceSql::Select(table, m_fields, brackets);
}

QStringList frmImport::GetColumns(const QString& query, bool& ok)
{
    ok = false;
    if (!m_source) {
        Message(QStringLiteral("Invalid Table or Query."));
        return {};
    }
    QString sql = query;
    if (sql.trimmed().isEmpty() && lvSrcTables->currentItem())
        sql = SourceSql::ProbeQuery(lvSrcTables->currentItem()->text(), m_source->Brackets());
    ResetRecordset();
    ImportSource* source = m_source.get();
    std::shared_ptr<ImportRecordset> rs;
    const QString error = OnWorker([&] { rs = source->Open(sql); });
    if (!error.isEmpty()) {
        Message(error);
        return {};
    }
    m_recordset = rs;
    m_fields = rs->FieldNames();
    ok = !m_fields.isEmpty();
    return m_fields;
}

void frmImport::ShowSourcePanels(bool show, bool tableMode)
{
    {
        QSignalBlocker block(lvSrcTables);
        if (tableMode) {
            TabStrip1->setEnabled(true);
            TabStrip1->setCurrentIndex(0);
            lvSrcTables->setEnabled(true);
        } else {
            TabStrip1->setEnabled(false);
            TabStrip1->setCurrentIndex(1);
            lvSrcTables->clear();
            lvSrcTables->setEnabled(false);
        }
    }
    TabStrip1Click(TabStrip1->currentIndex());
    SourceTabs->setVisible(show);
    cmdNext->setVisible(true);
    cmdNext->setEnabled(show);
}

void frmImport::TabStrip1Click(int tab) { TabPanels->setCurrentIndex(tab == 1 ? 1 : 0); }

void frmImport::lvSrcTablesClick()
{
    QListWidgetItem* item = lvSrcTables->currentItem();
    const QString table = item ? item->text() : QString();
    if (table != m_lastSrcTable)
        MappingStale = true;
    m_lastSrcTable = table;
    if (lvSrcTables->count() > 0 && item)
        txtSrcSQL->SetText(GetSrcSQL());
}

void frmImport::PreviewClick()
{
    int index = ColorIndex;
    CompanionColors::ApplyColorTheme(m_preview, index, false, CompanionColors::kBrellox);
    bool ok = false;
    GetColumns(txtSrcSQL->Text(), ok);
    if (!m_recordset)
        return;
    frmPreview::Rows rows;
    std::shared_ptr<ImportRecordset> rs = m_recordset;
    OnWorker([&] { rows = frmPreview::ReadRows(*rs); });
    m_preview->LoadPreview(rows);
    m_preview->exec();
}

void frmImport::ResetRecordset() { m_recordset.reset(); }

QString frmImport::FileNamePart(const QString& path)
{
    const int cut = int(qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))));
    return cut < 0 ? path : path.mid(cut + 1);
}

QString frmImport::FolderPart(const QString& path)
{
    const int cut = int(qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))));
    return cut < 0 ? path : path.left(cut);
}

// ---------------------------------------------------------------------------------------------
// Pages 1 and 2: the target and the mapping

void frmImport::LoadUser(QComboBox* combo, const QString& user)
{
    if (!combo)
        return;
    WaitCursor wait;
    const QStringList users = Column(QStringLiteral("select username from all_users order by 1"));
    combo->clear();
    combo->addItem(QStringLiteral("PUBLIC"));
    combo->addItems(users);
    const QString me = (user.isEmpty() ? username : user).trimmed().toUpper();
    for (int i = 1; i < combo->count(); ++i)
        if (combo->itemText(i) == me) {
            combo->setCurrentIndex(i);
            if (combo == cmbSchema)
                cmbSchemaClick();
            break;
        }
}

void frmImport::LoadSchemasAndTables()
{
    LoadUser(cmbSchema, QString());
    if (cmbSchema->currentIndex() < 1)
        LoadTargetTables();
}

void frmImport::cmbSchemaClick()
{
    MappingStale = true;
    LoadTargetTables();
}

void frmImport::LoadTargetTables()
{
    const QString schema = cmbSchema->currentText();
    QStringList tables;
    QString error;
    {
        WaitCursor wait;
        error = CompanionWorker::FailureText([&] {
            if (oraDatabase)
                Rebind(*oraDatabase, QStringLiteral("owner"), schema);
            tables = Column(kTablesSql);
        });
    }
    {
        QSignalBlocker block(lvTables);
        lvTables->clear();
        lvTables->addItems(tables);
        if (!tables.isEmpty())
            lvTables->setCurrentRow(0);
    }
    lvTablesClick();
    cmdNext->setEnabled(!tables.isEmpty());
    lvTables->setFocus();
    if (!error.isEmpty())
        Message(error);
}

void frmImport::lvTablesClick()
{
    const QString table = lvTables->currentItem() ? lvTables->currentItem()->text() : QString();
    if (table != m_lastTable)
        MappingStale = true;
    m_lastTable = table;
}

void frmImport::BuildMapping(int byName)
{
    if (!MappingStale)
        return;
    ucEditGrid1->ClearAll();
    ucEditGrid1->showMenu = false;
    ucEditGrid1->ShowMoreButton = false;
    ucEditGrid1->setRows(1);
    ucEditGrid1->setCols(5);
    for (int c = ColSource; c <= ColFunction; ++c) {
        ucEditGrid1->setColWidth(c, Twips::ToPixelsX(2000) + 60);
        ucEditGrid1->Model()->SetColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    }
    ucEditGrid1->Model()->SetColData(ColSource, -1);
    ucEditGrid1->Model()->SetColData(ColDestination, -1);
    ucEditGrid1->Model()->SetColData(ColFunction, 0);
    ucEditGrid1->setTextMatrix(0, ColSource, QStringLiteral("Source"));
    ucEditGrid1->setTextMatrix(0, ColDestination, QStringLiteral("Destination"));
    ucEditGrid1->setTextMatrix(0, ColFunction, QStringLiteral("Function"));
    if (LoadTargetColumns())
        FillSourceFields(byName);
    MappingStale = false;
}

bool frmImport::LoadTargetColumns()
{
    if (lvTables->count() == 0 || cmbSchema->currentText().isEmpty() || !lvTables->currentItem()) {
        Message(QStringLiteral("Please select the destination table!"));
        return false;
    }
    const QString schema = cmbSchema->currentText();
    const QString table = lvTables->currentItem()->text();
    QStringList columns;
    const QString error = CompanionWorker::FailureText([&] {
        WaitCursor wait;
        if (oraDatabase) {
            Rebind(*oraDatabase, QStringLiteral("table_name"), table);
            Rebind(*oraDatabase, QStringLiteral("owner"), schema);
        }
        columns = Column(kColumnsSql);
    });
    for (const QString& c : columns) {
        ucEditGrid1->AddEmptyRow();
        const int r = ucEditGrid1->rows() - 1;
        ucEditGrid1->setTextMatrix(r, ColDestination, c);
        ucEditGrid1->setTextMatrix(r, ColFunction, QString());
    }
    if (!error.isEmpty()) {
        Message(error);
        return false;
    }
    return true;
}

bool frmImport::FillSourceFields(int byName)
{
    ucEditGrid1->ListCol0 = ColSource;
    ucEditGrid1->ClearList(0);
    bool ok = false;
    const QStringList fields = GetColumns(txtSrcSQL->Text(), ok);
    if (!ok)
        return false;
    for (const QString& f : fields)
        ucEditGrid1->AddList(0, f);
    // The markers end the list: a column can take NULL or SYSDATE instead of a field.
    ucEditGrid1->AddList(0, ColumnMapping::kNullMarker);
    ucEditGrid1->AddList(0, ColumnMapping::kSysdateMarker);
    QStringList destinations;
    for (int r = 1; r < ucEditGrid1->rows(); ++r)
        destinations << ucEditGrid1->TextMatrix(r, ColDestination);
    const QStringList sources =
        byName ? ColumnMapping::ByName(destinations, fields) : ColumnMapping::ByOrder(int(destinations.size()), fields);
    for (int r = 1; r < ucEditGrid1->rows(); ++r)
        ucEditGrid1->setTextMatrix(r, ColSource, sources.value(r - 1));
    return true;
}

void frmImport::cmdMapOrderClick()
{
    MappingStale = true;
    BuildMapping(0);
}

void frmImport::cmdMapNameClick()
{
    MappingStale = true;
    BuildMapping(1);
}

QVector<MappingRow> frmImport::MappingRows() const
{
    QVector<MappingRow> rows;
    for (int r = 1; r < ucEditGrid1->rows(); ++r) {
        MappingRow m;
        m.included = ucEditGrid1->GetRowData(r) == 1;
        m.source = ucEditGrid1->TextMatrix(r, ColSource);
        m.destination = ucEditGrid1->TextMatrix(r, ColDestination);
        m.function = ucEditGrid1->TextMatrix(r, ColFunction);
        rows << m;
    }
    return rows;
}

// ---------------------------------------------------------------------------------------------
// Page 4: the run

InsertStatement frmImport::BuildStatement() const
{
    const QString table = lvTables->currentItem() ? lvTables->currentItem()->text() : QString();
    return InsertStatement::Build(cmbSchema->currentText(), table, MappingRows(), m_fields);
}

QString frmImport::BuildInsertSQL() const { return BuildStatement().Sql(); }

void frmImport::cmdShowSQLClick()
{
    int index = ColorIndex;
    CompanionColors::ApplyColorTheme(m_showSql, index, false, CompanionColors::kBrellox);
    m_showSql->CodeMax1->SetText(BuildStatement().ShowText());
    m_showSql->exec();
}

void frmImport::RunImport()
{
    const InsertStatement statement = BuildStatement();
    txtLog->SetText(QString());
    ImportRun::Options o;
    o.schema = cmbSchema->currentText();
    o.table = lvTables->currentItem() ? lvTables->currentItem()->text() : QString();
    o.autoCommit = chkAutoCommit->isChecked();
    o.showErrorValues = chkShowError->isChecked();
    o.stopAtFirstFailure = chkStopAtFailure->isChecked();
    o.deleteRows = chkDeleteRec->isChecked();
    o.truncate = chkTruncateRec->isChecked();
    if (!m_recordset || !oraDatabase) {
        Message(m_recordset ? QStringLiteral("Not connected to a database.") : QStringLiteral("Invalid Table or Query."));
        cmdNext->setText(QString::fromLatin1(kNext));
        cmdNext->setEnabled(false);
        return;
    }
    cmdNext->setText(QString::fromLatin1(kStop));
    cmdNext->setEnabled(true);
    cmdBack->setEnabled(false);
    SetBusy(true);
    m_running = m_runner->Start(oraDatabase, m_recordset, statement, o);
    if (!m_running) {
        SetBusy(false);
        cmdNext->setText(QString::fromLatin1(kNext));
        cmdNext->setEnabled(false);
        cmdBack->setEnabled(true);
    }
}

void frmImport::SetBusy(bool busy)
{
    // While rows go, Stop, Help and the log stay live; the log is saved once it is whole.
    cmdSaveLog->setEnabled(!busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void frmImport::Progressed(qint64 rows, qint64 failed, qint64 total, const QString& log)
{
    if (!log.isEmpty())
        txtLog->AddText(log);
    lbStatus->setText(ImportRun::StatusText(rows, total));
    lbSucc->setText(QStringLiteral("Success: ") + QString::number(rows - failed));
    lbFailed->setText(QStringLiteral("Failed: ") + QString::number(failed));
    pgbRun->setValue(ImportRun::ProgressValue(rows, total));
}

void frmImport::RunFinished(const ImportRun::Result& result)
{
    m_running = false;
    m_result = result;
    m_transactionOpen = result.transactionOpen;
    SetBusy(false);
    cmdBack->setEnabled(true);
    if (result.outcome == ImportRun::Failed) {
        cmdNext->setText(QString::fromLatin1(kNext));
        cmdNext->setEnabled(false);
        Message(result.error);
    } else {
        Message(QStringLiteral("Data Import Completed!"));
        cmdNext->setText(QString::fromLatin1(kNew));
        cmdNext->setEnabled(true);
    }
    const bool decide = m_transactionOpen;
    cmdCommit->setVisible(decide);
    cmdRollback->setVisible(decide);
    cmdCommit->setEnabled(decide);
    cmdRollback->setEnabled(decide);
    cmdNext->setVisible(!decide);
    cmdBack->setVisible(!decide);
}

void frmImport::EndTransaction(bool commit)
{
    const OraSessionPtr session = oraSession;
    const QString error = OnWorker([session, commit] {
        if (!session)
            return;
        if (commit)
            session->CommitTrans();
        else
            session->ResetTrans();
    });
    cmdNext->setVisible(true);
    cmdBack->setVisible(true);
    if (!error.isEmpty()) {
        Message(error);
        return;
    }
    m_transactionOpen = false;
    cmdCommit->setEnabled(false);
    cmdRollback->setEnabled(false);
}

void frmImport::cmdCommitClick()
{
    if (Dialogs::Get().MsgBox(QStringLiteral("Commit the changes?"), Mb::YesNo | Mb::Question, Dialogs::ProductName(), this)
        != Mb::Yes)
        return;
    EndTransaction(true);
}

void frmImport::cmdRollbackClick()
{
    if (Dialogs::Get().MsgBox(QStringLiteral("Rollback the changes?"), Mb::YesNo | Mb::Question, Dialogs::ProductName(),
                              this)
        != Mb::Yes)
        return;
    EndTransaction(false);
}

void frmImport::cmdSaveLogClick()
{
    const QString file =
        Dialogs::Get().SaveFileName(QStringLiteral("Save Log File"), QString(), QStringLiteral("Log File (*.log)|*.log"), nullptr, this);
    if (file.isEmpty())
        return;
    if (QFileInfo::exists(file)
        && Dialogs::Get().MsgBox(QStringLiteral("Overwrite ") + file + QStringLiteral(" ?"), Mb::YesNo, Dialogs::ProductName(), this)
               != Mb::Yes)
        return;
    QString error;
    if (!TextCodec::WriteFileAtomic(file, txtLog->Text().toUtf8(), &error))
        Message(error);
}
