#include "schema/ucTableDetail.h"

#include "common/Clipboard.h"
#include "common/ColorThemes.h"
#include "common/DataGridPane.h"
#include "common/DialogOpeners.h"
#include "common/MainWindowHost.h"
#include "common/PendingRows.h"
#include "common/ProgramState.h"
#include "common/ResultFillers.h"
#include "controls/editor/rtCM.h"
#include "controls/flexgrid/FlexGridRoutines.h"
#include "controls/grid/ucMyGrid.h"
#include "controls/shared/KeyedToolbar.h"
#include "objects/DdlScript.h"
#include "objects/MyGridFillTarget.h"
#include "objects/ucObjOther.h"
#include "objects/ucReference.h"
#include "objects/ucTableFilter.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "ora/core/SqlQuote.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "schema/frmEditIndex.h"
#include "schema/frmScriptOption.h"
#include "schema/ucAddConstraint.h"
#include "schema/ucIndex.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

namespace {
using L = TableDetailLayout;

const QString kImages = QStringLiteral("ilucTableSub");

void BuildToolbar(KeyedToolbar* bar, const QVector<L::Button>& buttons)
{
    for (const L::Button& b : buttons) {
        const QString key = QLatin1String(b.key);
        if (b.style == L::Button::Separator) {
            bar->addSeparator()->setObjectName(key);
            continue;
        }
        QToolButton* t = bar->AddButton(key, IconRegistry::Instance().Icon(kImages, QLatin1String(b.image)), QLatin1String(b.tip),
                                        b.style == L::Button::DropDown);
        t->setProperty("Description", QLatin1String(b.image));
        t->setCheckable(b.style == L::Button::Check);
        t->setMouseTracking(true); // its moves reach the toolbar
        t->setEnabled(b.enabled);
        bar->SetButtonVisible(key, b.visible);
    }
    // one row of buttons, measured while they all show: hiding some later keeps the height
    bar->setFixedHeight(qMax(bar->sizeHint().height(), Twips::ToPixelsY(330) + 4));
}

void Settle(const OraSessionPtr& session, bool commit)
{
    if (commit)
        session->CommitTrans();
    else
        session->ResetTrans();
    session->BeginTrans();
}

bool IsFilterOperator(const QString& key)
{
    static const QStringList ops{QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral(">"),
                                 QStringLiteral("<"),  QStringLiteral("<="), QStringLiteral(">="),
                                 QStringLiteral("IS NOT NULL"), QStringLiteral("IS NULL")};
    return ops.contains(key);
}
} // namespace

ucTableDetail::ucTableDetail(QWidget* parent) : DetailPanel(parent), m_run(*this)
{
    lbNo = new QLabel(QStringLiteral("--- No Record ---"), this);
    lbNo->setObjectName(QStringLiteral("lbNo"));
    lbNo->setAlignment(Qt::AlignCenter);
    lbNo->resize(Twips::ToPixelsX(2355), Twips::ToPixelsY(195) + 4);

    msFlexFrame = new ucMyGrid(this);
    msFlexFrame->setObjectName(QStringLiteral("msFlexFrame"));
    msFlexFrame->SetStretchLastColumnToFit(true);
    msFlexFrame->SetRowMode(true);
    connect(msFlexFrame, &ucMyGrid::RowChange, this, [this] {
        WaitCursor wait;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        ShowSelected();
    });
    connect(msFlexFrame, &ucMyGrid::KeyDown, this, [this](int* key, int*) {
        if (key && *key == 13) // Enter
            ShowSelected();
    });

    rtbFrame = new rtCM(this);
    rtbFrame->setObjectName(QStringLiteral("rtbFrame"));
    rtbFrame->SetLocked(true);
    rtbFrame->hide();

    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(0, Twips::ToPixelsY(m_splitTop), width(), Twips::ToPixelsY(75));
    Picture2->setCursor(Qt::SizeVerCursor);
    Picture2->setAutoFillBackground(true);
    Picture2->setBackgroundRole(QPalette::Button);
    Picture2->installEventFilter(this);
    Picture2->hide();

    tbSubBar = new KeyedToolbar(this);
    tbSubBar->setObjectName(QStringLiteral("tbSubBar"));
    tbSubBar->setIconSize(QSize(16, 16));
    BuildToolbar(tbSubBar, L::SubBarButtons());
    for (const auto& item : L::ExportMenu())
        tbSubBar->AddMenuItem(QStringLiteral("Export"), item.first, item.second);
    // the button itself exports as the grid chooses; its arrow offers the formats
    tbSubBar->Button(QStringLiteral("Export"))->setPopupMode(QToolButton::MenuButtonPopup);
    tbSubBar->hide();
    connect(tbSubBar, &KeyedToolbar::ButtonClick, this, &ucTableDetail::SubBarClick);
    connect(tbSubBar, &KeyedToolbar::ButtonMenuClick, this, [this](const QString&, QAction* item) {
        if (item)
            ExportMenuClick(item->data().toString());
    });

    tbSubTable = new KeyedToolbar(this);
    tbSubTable->setObjectName(QStringLiteral("tbSubTable"));
    tbSubTable->setIconSize(QSize(16, 16));
    BuildToolbar(tbSubTable, L::SubTableButtons());
    tbSubTable->hide();
    connect(tbSubTable, &KeyedToolbar::ButtonClick, this, &ucTableDetail::SubTableClick);
    for (KeyedToolbar* bar : {tbSubBar, tbSubTable}) {
        bar->setMouseTracking(true);
        bar->installEventFilter(this);
    }

    m_autoCommit = gAutoCommit;
    lbNo->lower();
}

ucTableDetail::~ucTableDetail() = default;

// ------------------------------------------------------------------------------ life cycle

void ucTableDetail::Reset()
{
    PendingRows::Release(this);
    if (ucEditFlexTable)
        ucEditFlexTable->Reset();
    lvObj = nullptr;
    oraDatabase.reset();
    oraSession.reset();
}

void ucTableDetail::Clear()
{
    if (ucIndex1)
        ucIndex1->Clear();
}

QString ucTableDetail::GetSQL()
{
    if (!ucIndex1)
        return QString();
    return ucIndex1->GetSQL() + QStringLiteral("\r\n\r\n");
}

bool ucTableDetail::RowsPending()
{
    if (!isUpdated)
        return false;
    if (oraDatabase && oraDatabase->TransactionEnds() != m_writtenAt) {
        // committed (or rolled back) by what ran on the connection since
        RowsSettled();
        return false;
    }
    return true;
}

void ucTableDetail::RowsSettled()
{
    isUpdated = false;
    PendingRows::Release(this);
    m_buttons.Settled();
    ShowDataButtons();
}

bool ucTableDetail::SettleBeforeDdl()
{
    if (!RowsPending() || m_autoCommit || !oraSession)
        return true;
    const int answer = Dialogs::Get().MsgBox(
        QStringLiteral("The rows changed in the Data tab are not committed yet, and the statements to run would commit them."
                       "\r\n\r\nCommit the changes first? (No rolls them back.)"),
        Mb::YesNoCancel, QString(), this);
    if (answer != Mb::Yes && answer != Mb::No)
        return false;
    try {
        Settle(oraSession, answer == Mb::Yes);
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(QString::fromLocal8Bit(e.what()), Mb::OKOnly, QString(), this);
        return false;
    }
    RowsSettled();
    // the grid shows the rows as they are again
    if (answer == Mb::No && TabKey == QLatin1String("Data"))
        LoadData();
    return true;
}

void ucTableDetail::DdlRan()
{
    RowsSettled();
}

void ucTableDetail::SettleOnClose()
{
    if (m_autoCommit || !RowsPending() || !oraSession)
        return;
    const bool commit = Dialogs::Get().MsgBox(QStringLiteral("Do you want to commit the changes before closing the window ?"),
                                              Mb::YesNo, QString(), this)
                        == Mb::Yes;
    try {
        Settle(oraSession, commit);
        Dialogs::Get().MsgBox(commit ? QStringLiteral("Transactions are committed") : QStringLiteral("Transactions are rollback."),
                              Mb::OKOnly, QString(), this);
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(QString::fromLocal8Bit(e.what()), Mb::OKOnly, QString(), this);
    }
    RowsSettled();
}

// ----------------------------------------------------------------------------------- layout

void ucTableDetail::resizeEvent(QResizeEvent* e)
{
    DetailPanel::resizeEvent(e);
    ArrangeTab();
}

QWidget* ucTableDetail::ControlOf(L::Control c) const
{
    switch (c) {
    case L::SubBar: return tbSubBar;
    case L::Grid: return msFlexFrame;
    case L::Splitter: return Picture2;
    case L::SubTable: return tbSubTable;
    case L::Script: return rtbFrame;
    case L::DataGrid: return ucEditFlexTable;
    case L::Filter: return ucTableFilter1;
    case L::Reference: return ucReference1;
    case L::Trigger: return ucTrigger1;
    case L::Constraint: return ucAddConstraint1;
    case L::Index: return ucIndex1;
    case L::Label: return lbNo;
    case L::Count: break;
    }
    return nullptr;
}

void ucTableDetail::ApplyStep(const L::Step& s)
{
    QWidget* w = ControlOf(s.control);
    if (!w)
        return;
    switch (s.kind) {
    case L::Step::Hide:
        w->hide();
        break;
    case L::Step::Show:
        w->show();
        break;
    case L::Step::Raise:
        w->raise();
        break;
    case L::Step::Place: {
        QRect g = w->geometry();
        if (s.left)
            g.moveLeft(Twips::ToPixelsX(*s.left));
        if (s.top)
            g.moveTop(Twips::ToPixelsY(*s.top));
        if (s.width && *s.width >= 0)
            g.setWidth(Twips::ToPixelsX(*s.width));
        // a size the panel is too small for is not applied
        if (s.height && *s.height >= 0)
            g.setHeight(Twips::ToPixelsY(*s.height));
        w->setGeometry(g);
        break;
    }
    }
}

void ucTableDetail::ArrangeTab()
{
    L::Input in;
    in.key = TabKey;
    in.width = Twips::FromPixelsX(width());
    in.height = Twips::FromPixelsY(height());
    in.subBarTop = Twips::FromPixelsY(tbSubBar->y());
    in.subBarHeight = Twips::FromPixelsY(tbSubBar->height());
    in.subTableHeight = Twips::FromPixelsY(tbSubTable->height());
    in.splitTop = m_splitTop;
    in.splitHeight = Twips::FromPixelsY(Picture2->height());
    in.filterPressed = tbSubBar->Button(QStringLiteral("rfilter"))->isChecked();
    in.gridRows = msFlexFrame->rows();
    if (ucTableFilter1)
        in.filterHeight = Twips::FromPixelsY(ucTableFilter1->height());
    in.labelWidth = Twips::FromPixelsX(lbNo->width());

    QVector<bool> exists(L::Count, false);
    for (int c = 0; c < L::Count; ++c)
        exists[c] = ControlOf(L::Control(c)) != nullptr;
    L::Result r = L::Arrange(in, exists);
    if (r.create) {
        Create(*r.create);
        // a panel made now is laid out with the others
        exists[*r.create] = ControlOf(*r.create) != nullptr;
        r = L::Arrange(in, exists);
    }
    for (const L::Step& s : r.steps)
        ApplyStep(s);
    // the label tells of an empty list only; the sub-panels would let it show through
    lbNo->setVisible(msFlexFrame->rows() == 0 && TabKey != QLatin1String("Data") && TabKey != QLatin1String("Script")
                     && TabKey != QLatin1String("Dependencies"));
    if (r.gridPointer)
        msFlexFrame->SetMousePointer(*r.gridPointer);
    for (auto it = r.subBarButtons.begin(); it != r.subBarButtons.end(); ++it)
        tbSubBar->SetButtonVisible(it.key(), it.value() && Offered(it.key()));
    for (auto it = r.subTableButtons.begin(); it != r.subTableButtons.end(); ++it)
        tbSubTable->SetButtonVisible(it.key(), it.value() && Offered(it.key()));
    for (auto it = r.enableLooks.begin(); it != r.enableLooks.end(); ++it)
        if (QToolButton* b = tbSubTable->Button(it.key())) {
            b->setToolTip(it.value().first);
            b->setIcon(IconRegistry::Instance().Icon(kImages, it.value().second));
            b->setProperty("Description", it.value().second);
        }
}

bool ucTableDetail::Offered(const QString& key) const
{
    static const QStringList batch{"drop", "analyze", "rebuild", "enable", "disable", "enableall", "disableall"};
    if (key == QLatin1String("revoke") || key == QLatin1String("revokeall"))
        return DialogOpeners::HasExecuteDialog();
    if (key == QLatin1String("grant"))
        return DialogOpeners::Has(QStringLiteral("ShowGrantDialog"));
    if (batch.contains(key))
        return DialogOpeners::Has(QStringLiteral("ShowDropObjects"));
    if (key == QLatin1String("new"))
        return DialogOpeners::Has(TabKey == QLatin1String("Indexes") ? QStringLiteral("frmCreateIndex") : QStringLiteral("AddConstraint"));
    return true;
}

// ----------------------------------------------------------------------------- sub-panels

void ucTableDetail::HandConnection(DetailPanel* p) const
{
    p->oraDatabase = oraDatabase;
    p->oraSession = oraSession;
    p->sessionWorker = sessionWorker;
    p->username = username;
    p->password = password;
    p->servername = servername;
    p->isSelectAnyTable = isSelectAnyTable;
}

void ucTableDetail::Create(L::Control c)
{
    if (c == L::Index)
        CreateIndexPanel();
    else if (c == L::Trigger)
        CreateTriggerPanel();
    else if (c == L::Constraint)
        CreateConstraintPanel();
}

void ucTableDetail::CreateDataGrid()
{
    if (ucEditFlexTable)
        return;
    WaitCursor wait;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ucEditFlexTable = DataGridPane::Create(this);
    if (!ucEditFlexTable)
        return;
    ucEditFlexTable->setObjectName(QStringLiteral("ucEditFlexTable"));
    ucEditFlexTable->SetShowFilterMenu(true);
    ucEditFlexTable->SetAllowEdit(true);
    ucEditFlexTable->SetColorIndex(qMax(0, ColorIndex));
    ucEditFlexTable->show();
    ucEditFlexTable->raise();
    if (ColorIndex >= 0)
        ColorThemes::ColorControls(ucEditFlexTable->GetControls(), ColorIndex);
    connect(ucEditFlexTable, &DataGridPane::Change, this, [this] {
        m_buttons.Changed(m_autoCommit);
        isUpdated = true;
        m_writtenAt = oraDatabase ? oraDatabase->TransactionEnds() : 0;
        // another window's DDL on the connection would commit them: it asks here first
        if (!m_autoCommit)
            PendingRows::Hold(oraDatabase.get(), this, [this] { return SettleBeforeDdl(); });
        ShowDataButtons();
    });
    connect(ucEditFlexTable, &DataGridPane::EditModeChange, this, [this](int) {
        m_buttons.EditMode(ucEditFlexTable->EditMode());
        ShowDataButtons();
    });
    connect(ucEditFlexTable, &DataGridPane::ViewModeChange, this, [this](bool browse) {
        m_buttons.ViewMode(browse);
        ShowDataButtons();
    });
    connect(ucEditFlexTable, &DataGridPane::MenuClick, this, &ucTableDetail::FilterFromCell);
    ArrangeTab();
}

void ucTableDetail::CreateFilterPanel()
{
    if (ucTableFilter1)
        return;
    WaitCursor wait;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ucTableFilter1 = new ucTableFilter(this);
    ucTableFilter1->setObjectName(QStringLiteral("ucTableFilter1"));
    ucTableFilter1->resize(width(), Twips::ToPixelsY(L::kFilterHeight));
    if (ColorIndex >= 0)
        ColorThemes::ColorControls(ucTableFilter1->GetControls(), ColorIndex);
    connect(ucTableFilter1, &ucTableFilter::RunSQL, this, &ucTableDetail::LoadTableData);
    ArrangeTab();
}

void ucTableDetail::CreateIndexPanel()
{
    if (ucIndex1)
        return;
    WaitCursor wait;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ucIndex1 = new ucIndex(this);
    ucIndex1->setObjectName(QStringLiteral("ucIndex1"));
    HandConnection(ucIndex1);
    ucIndex1->ColorIndex = ColorIndex;
    if (ColorIndex >= 0)
        ColorThemes::ColorControls(ucIndex1->GetControls(), ColorIndex);
    ucIndex1->gHideButton = true;
    int kind = 1;
    ucIndex1->InitTab(kind);
    ucIndex1->InitObject();
    ucIndex1->ResizeUserControl();
    ucIndex1->setAutoFillBackground(true);
    ArrangeTab();
    ucIndex1->show();
    ucIndex1->raise();
}

void ucTableDetail::CreateConstraintPanel()
{
    if (ucAddConstraint1)
        return;
    ucAddConstraint1 = new ucAddConstraint(this);
    HandConnection(ucAddConstraint1);
    ucAddConstraint1->ColorIndex = ColorIndex;
    if (ColorIndex >= 0)
        ColorThemes::ColorControls(ucAddConstraint1->GetControls(), ColorIndex);
    ucAddConstraint1->gMode = 1;
    ucAddConstraint1->setAutoFillBackground(true);
    ArrangeTab();
    ucAddConstraint1->show();
    ucAddConstraint1->raise();
}

void ucTableDetail::CreateTriggerPanel()
{
    if (ucTrigger1)
        return;
    WaitCursor wait;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ucTrigger1 = new ucObjOther(this);
    ucTrigger1->setObjectName(QStringLiteral("ucTrigger1"));
    HandConnection(ucTrigger1);
    ucTrigger1->ColorIndex = ColorIndex;
    int kind = 6;
    ucTrigger1->InitTab(kind);
    ucTrigger1->setAutoFillBackground(true);
    ucTrigger1->show();
    ucTrigger1->raise();
    if (ColorIndex >= 0)
        ColorThemes::ColorControls(ucTrigger1->GetControls(), ColorIndex);
    ArrangeTab();
}

void ucTableDetail::CreateReferencePanel()
{
    if (ucReference1)
        return;
    ucReference1 = new ucReference(this);
    ucReference1->setObjectName(QStringLiteral("ucReference1"));
    ucReference1->ColorIndex = ColorIndex;
    if (ColorIndex >= 0)
        ColorThemes::ColorControls(ucReference1->GetControls(), ColorIndex);
    ArrangeTab();
    ucReference1->raise();
    ucReference1->show();
}

void ucTableDetail::ShowSelected()
{
    const int r = msFlexFrame->Row();
    if (msFlexFrame->rows() == 0 || r < 1)
        return;
    if (TabKey == QLatin1String("Indexes")) {
        const QString name = msFlexFrame->TextMatrix(r, 1);
        const QString owner = msFlexFrame->TextMatrix(r, 2);
        if (name.isEmpty())
            return;
        CreateIndexPanel();
        HandConnection(ucIndex1);
        ucIndex1->sUser = owner;
        ucIndex1->sObject = name;
        ucIndex1->DisObject();
    } else if (TabKey == QLatin1String("Triggers")) {
        const QString owner = msFlexFrame->TextMatrix(r, 1);
        const QString name = msFlexFrame->TextMatrix(r, 2);
        if (owner.isEmpty() || name.isEmpty())
            return;
        CreateTriggerPanel();
        ucTrigger1->show();
        ucTrigger1->raise();
        HandConnection(ucTrigger1);
        ucTrigger1->sUser = owner;
        ucTrigger1->sObject = name;
        ucTrigger1->DisObject();
    } else if (TabKey == QLatin1String("Constraints") || TabKey == QLatin1String("Foreign Keys")) {
        // a table's constraints are its owner's
        const QString name = msFlexFrame->TextMatrix(r, 1);
        if (name.isEmpty())
            return;
        CreateConstraintPanel();
        HandConnection(ucAddConstraint1);
        ucAddConstraint1->sUser = sUser;
        ucAddConstraint1->sObject = name;
        ucAddConstraint1->DescObj();
    }
}

// --------------------------------------------------------------------------------- splitter

void ucTableDetail::DragSplitter(int wantedTop)
{
    m_splitTop = L::DragTop(wantedTop, Twips::FromPixelsY(height()), Twips::FromPixelsY(Picture2->height()));
    Picture2->move(Picture2->x(), Twips::ToPixelsY(m_splitTop));
}

void ucTableDetail::ResetSplitter()
{
    m_splitTop = L::kResetTop;
    Picture2->move(Picture2->x(), Twips::ToPixelsY(m_splitTop));
    ArrangeTab();
}

bool ucTableDetail::eventFilter(QObject* watched, QEvent* event)
{
    // the main window's status bar shows the tip of the button under the mouse
    if ((watched == tbSubBar || watched == tbSubTable) && event->type() == QEvent::MouseMove) {
        if (MainWindowHost* host = MainWindowHost::Get()) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            host->MouseMove(static_cast<QToolBar*>(watched), p.x(), p.y());
        }
        return false;
    }
    if (watched != Picture2)
        return DetailPanel::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_dragging = true;
        Picture2->setBackgroundRole(QPalette::WindowText);
        Picture2->raise();
        return true;
    case QEvent::MouseMove:
        if (m_dragging)
            DragSplitter(Twips::FromPixelsY(Picture2->y() + static_cast<QMouseEvent*>(event)->position().toPoint().y()));
        return true;
    case QEvent::MouseButtonRelease:
        Picture2->setBackgroundRole(QPalette::Button);
        if (m_dragging)
            ArrangeTab();
        m_dragging = false;
        return true;
    case QEvent::MouseButtonDblClick:
        ResetSplitter();
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------- loaders

PanelQuery ucTableDetail::Bound(const QString& sql) const
{
    return {sql, {{QStringLiteral("owner"), sUser}, {QStringLiteral("name"), sObject}}};
}

void ucTableDetail::FillList(const QString& sql)
{
    const PanelFetch f = m_run.Fetch(Bound(sql));
    PanelRunner::FillGrid(msFlexFrame, f);
    if (!f.ok)
        ShowPanelMessage(f.error);
}

void ucTableDetail::DisTable()
{
    if (!oraDatabase)
        return;
    rtbFrame->SetText(QString());
    lbNo->setText(L::EmptyCaption(TabKey));
    const QString& key = TabKey;
    const bool listTab = key == QLatin1String("Info/Stats") || key == QLatin1String("Grants") || key == QLatin1String("Comments")
                         || key == QLatin1String("Partitions") || key == QLatin1String("Part Cols")
                         || key == QLatin1String("Synonyms") || L::IsSplitterTab(key);
    if (listTab) {
        msFlexFrame->show();
        if (key != QLatin1String("Triggers"))
            rtbFrame->hide();
        if (ucEditFlexTable)
            ucEditFlexTable->hide();
        if (ucTableFilter1)
            ucTableFilter1->hide();
    }
    if (key == QLatin1String("Info/Stats")) {
        const PanelFetch f = m_run.Fetch(Bound(QStringLiteral("select * from all_tables where owner= :owner and table_name= :name ")));
        PanelRunner::FillRecordGrid(msFlexFrame, f);
        if (!f.ok)
            ShowPanelMessage(f.error);
    } else if (key == QLatin1String("Indexes")) {
        FillList(QStringLiteral("SELECT  INDEX_NAME, OWNER, UNIQUENESS, PARTITIONED, STATUS,TABLESPACE_NAME, INDEX_TYPE  FROM  ALL_INDEXES"
                                " WHERE TABLE_NAME = :name AND TABLE_OWNER = :owner order by 1, 2"));
        if (msFlexFrame->rows() > 0) {
            CreateIndexPanel();
            ucIndex1->show();
            tbSubTable->show();
            // the first row is the current one: its index shows rather than an empty editor
            msFlexFrame->SetRow(1);
            ShowSelected();
        }
    } else if (key == QLatin1String("Constraints") || key == QLatin1String("Foreign Keys")) {
        if (ucAddConstraint1)
            ucAddConstraint1->Clear();
        FillList(key == QLatin1String("Constraints")
                     ? QStringLiteral("SELECT CONSTRAINT_NAME,  SEARCH_CONDITION, DECODE(constraint_type,'C','CHECK CONSTRAINT','R',"
                                      "'REFERENTIAL INTEGRITY', 'P','PRIMARY KEY', 'U','UNIQUE KEY','V','CHECK OPTION', 'O', 'READ ONLY',"
                                      "constraint_type) TYPE, STATUS from all_CONSTRAINTS WHERE OWNER = :owner AND TABLE_NAME = :name ")
                     : QStringLiteral("SELECT con1.CONSTRAINT_NAME,  con1.STATUS, con1.R_OWNER || '.'||con2.TABLE_NAME REFERENCE ,"
                                      " con1.R_CONSTRAINT_NAME, DECODE(con2.CONSTRAINT_TYPE,'C','CHECK CONSTRAINT','R','REFERENTIAL"
                                      " INTEGRITY', 'P','PRIMARY KEY', 'U','UNIQUE KEY','V','CHECK OPTION', 'O', 'READ ONLY',"
                                      "con2.CONSTRAINT_TYPE) R_CONSTRAINT_TYPE FROM all_CONSTRAINTS con1, all_constraints con2  WHERE"
                                      " con1.OWNER = :owner AND con1.TABLE_NAME = :name AND con1.CONSTRAINT_TYPE = 'R'  AND con2.owner ="
                                      " con1.r_owner AND con2.CONSTRAINT_NAME  = con1.R_CONSTRAINT_NAME  ORDER BY 1"));
        msFlexFrame->AutosizeCols(150);
        if (msFlexFrame->rows() > 0) {
            CreateConstraintPanel();
            ucAddConstraint1->show();
            tbSubTable->show();
            msFlexFrame->SetRow(1);
            ShowSelected();
        }
    } else if (key == QLatin1String("Triggers")) {
        if (ucTrigger1)
            ucTrigger1->Clear();
        FillList(QStringLiteral("SELECT OWNER, TRIGGER_NAME, TRIGGER_TYPE,STATUS, TRIGGERING_EVENT from all_TRIGGERS WHERE TABLE_OWNER"
                                " =:owner  AND  TABLE_NAME = :name "));
        if (msFlexFrame->rows() > 0) {
            CreateTriggerPanel();
            ucTrigger1->show();
            tbSubTable->show();
            msFlexFrame->SetRow(1);
            ShowSelected();
        }
    } else if (key == QLatin1String("Grants")) {
        FillList(QStringLiteral("SELECT GRANTEE,PRIVILEGE,GRANTABLE From ") + (isSelectAnyTable ? QStringLiteral("DBA_TAB_PRIVS") : QStringLiteral("ALL_TAB_PRIVS"))
                 + QStringLiteral(" WHERE grantor = :owner AND   TABLE_NAME = :name "));
    } else if (key == QLatin1String("Comments")) {
        const PanelFetch f = m_run.Fetch(Bound(ColumnCommentsSql()));
        MyGridFillTarget target(msFlexFrame);
        if (f.ok)
            FillColumnComments(&target, sUser, sObject, QStringLiteral("TABLE"), f.rows);
        else
            ShowPanelMessage(f.error);
    } else if (key == QLatin1String("Partitions")) {
        FillList(QStringLiteral("select atp.PARTITION_POSITION \"POSITION\" , atp.PARTITION_NAME ,apt.PARTITIONING_TYPE \"TYPE\" ,atp.HIGH_VALUE"
                                " ,atp.TABLESPACE_NAME \"TABLESPACE\"  FROM all_tab_partitions atp, all_part_tables apt  WHERE"
                                " atp.table_owner = apt.owner AND atp.table_name = apt.table_name  and  atp.table_owner=:owner and"
                                " atp.table_name=:name  ORDER BY atp.table_name, atp.partition_position "));
    } else if (key == QLatin1String("Part Cols")) {
        FillList(QStringLiteral(" select  NAME    ,OBJECT_TYPE    ,COLUMN_NAME    ,COLUMN_POSITION  from all_part_key_columns "
                                " where  owner=:owner and name=:name ORDER BY name,column_position "));
    } else if (key == QLatin1String("Synonyms")) {
        FillList(QStringLiteral("select OWNER, SYNONYM_NAME, DB_LINK from all_synonyms where table_owner=:owner and table_name=:name order by 1,2"));
    } else if (key == QLatin1String("Data")) {
        LoadData();
    } else if (key == QLatin1String("Script")) {
        rtbFrame->show();
        msFlexFrame->hide();
        if (ucEditFlexTable)
            ucEditFlexTable->hide();
        if (ucTableFilter1)
            ucTableFilter1->hide();
        isScripting = true;
        LoadScript();
        isScripting = false;
    } else if (key == QLatin1String("Dependencies")) {
        LoadDependencies();
    }
    ArrangeTab();
}

void ucTableDetail::LoadData()
{
    CreateDataGrid();
    rtbFrame->hide();
    msFlexFrame->hide();
    if (!ucEditFlexTable)
        return;
    ucEditFlexTable->show();
    // quoted: a mixed-case table shows its own rows, not those of its upper-case namesake
    if (!sObject.isEmpty())
        LoadTableData(QStringLiteral("select * from ") + SqlQuote::Name(sUser) + u'.' + SqlQuote::Name(sObject));
    if (tbSubBar->Button(QStringLiteral("rfilter"))->isChecked())
        LoadFilterColumns();
}

void ucTableDetail::LoadTableData(const QString& sql)
{
    if (!ucEditFlexTable)
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ucEditFlexTable->SetAllowEdit(true);
    ucEditFlexTable->ClearRecords();
    WaitCursor wait;
    QString error;
    const OraDynasetPtr dyn = m_run.Open(sql, error);
    if (!dyn) {
        ShowPanelMessage(error);
        return;
    }
    ucEditFlexTable->ShowDynaset(dyn, oraDatabase, oraSession);
    m_buttons.EditMode(ucEditFlexTable->EditMode());
    ShowDataButtons();
}

void ucTableDetail::EnsureFilterPanel()
{
    if (!ucTableFilter1) {
        CreateFilterPanel();
        LoadFilterColumns();
    }
    ArrangeTab();
}

void ucTableDetail::LoadFilterColumns()
{
    if (!ucTableFilter1)
        return;
    ucTableFilter1->gOwner = sUser;
    ucTableFilter1->gName = sObject;
    ucTableFilter1->gColumns = ucEditFlexTable ? ucEditFlexTable->ColumnNames().join(u'\t') : QString();
    ucTableFilter1->Reset();
    ucTableFilter1->raise();
}

void ucTableDetail::FilterFromCell(const QString& oper)
{
    if (!ucEditFlexTable)
        return;
    QToolButton* filter = tbSubBar->Button(QStringLiteral("rfilter"));
    if (!filter->isChecked()) {
        filter->setChecked(true);
        EnsureFilterPanel();
    }
    if (!IsFilterOperator(oper) || !ucTableFilter1)
        return;
    // the filter makes the cell's text a literal; it runs when the user runs the filter
    ucTableFilter1->AddFilter(ucEditFlexTable->CurrentColumnName(), oper, ucEditFlexTable->CurrentCellText());
}

void ucTableDetail::LoadDependencies()
{
    CreateReferencePanel();
    ucReference1->fetch = [this](const PanelQuery& q) { return m_run.Fetch(q); };
    ucReference1->BorrowConnection(*this);
    ucReference1->isSelectAnyTable = isSelectAnyTable;
    const QString failure = ucReference1->ShowDep(sUser, sObject, QStringLiteral("TABLE"));
    if (!failure.isEmpty())
        ShowPanelMessage(failure);
}

void ucTableDetail::LoadScript()
{
    QString names;
    emit CheckMultiSelect(&names, 1);
    if (names.isEmpty())
        names = sObject;
    // quietly: the script's many small queries give the host no busy state
    rtbFrame->SetText(DdlScript::RunQuietly(m_run.Worker(), oraDatabase, sUser, names, QStringLiteral("TABLE"),
                                            QStringLiteral(" -- Script is not supported in this Oracle Database Version. --"),
                                            &sqldynaset));
}

void ucTableDetail::AutosizeCols(FlexGrid* myGrid, int lFirstCol, int lLastCol, bool bCheckFont)
{
    QFont measure = font();
    FlexGridRoutines::FitGridColumns(myGrid, measure, lFirstCol, lLastCol, bCheckFont);
    FlexGridRoutines::SetFlexGridHeader(myGrid, true);
}

void ucTableDetail::ShowPanelMessage(const QString& text)
{
    Dialogs::Get().MsgBox(text, Mb::OKOnly, QStringLiteral("Trelvic"), this);
}

// ------------------------------------------------------------------ data, grants and script

void ucTableDetail::ShowDataButtons()
{
    tbSubBar->Button(QStringLiteral("commit"))->setEnabled(m_buttons.commit);
    tbSubBar->Button(QStringLiteral("rollback"))->setEnabled(m_buttons.rollback);
    tbSubBar->Button(QStringLiteral("edit"))->setEnabled(m_buttons.edit);
    tbSubBar->Button(QStringLiteral("readonly"))->setEnabled(m_buttons.readonly);
    QToolButton* browse = tbSubBar->Button(QStringLiteral("browse"));
    browse->setIcon(IconRegistry::Instance().Icon(kImages, m_buttons.browseImage));
    browse->setToolTip(m_buttons.browseTip);
}

void ucTableDetail::SubBarClick(const QString& key)
{
    if (key == QLatin1String("commit")) {
        Commit();
    } else if (key == QLatin1String("rollback")) {
        Rollback();
    } else if (key == QLatin1String("revoke") || key == QLatin1String("revokeall")) {
        Revoke(key == QLatin1String("revokeall"));
    } else if (key == QLatin1String("grant")) {
        // the dialog grants on the panel's connection
        if (!DialogOpeners::Has(QStringLiteral("ShowGrantDialog")) || !SettleBeforeDdl())
            return;
        DialogRequest r;
        r.database = oraDatabase;
        r.session = oraSession;
        r.objectType = QStringLiteral("TABLE");
        r.schema = sUser;
        r.names = sObject + u'\t';
        r.username = username;
        r.servername = servername;
        r.password = password;
        r.sessionWorker = &m_run.Worker();
        DialogOpeners::Open(QStringLiteral("ShowGrantDialog"), r);
    } else if (key == QLatin1String("copy")) {
        CopyTextToClipboard(rtbFrame->Text());
    } else if (key == QLatin1String("prop")) {
        frmScriptOption::Open();
    } else if (key == QLatin1String("rfilter")) {
        EnsureFilterPanel();
    }
    if (!ucEditFlexTable)
        return;
    if (key == QLatin1String("first") || key == QLatin1String("goto") || key == QLatin1String("last")) {
        WaitCursor wait;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (key == QLatin1String("first"))
            ucEditFlexTable->FirstRec();
        else if (key == QLatin1String("goto"))
            ucEditFlexTable->GotoRec();
        else
            ucEditFlexTable->LastRec();
    } else if (key == QLatin1String("browse")) {
        ucEditFlexTable->SetViewMode(!ucEditFlexTable->GetViewMode());
    } else if (key == QLatin1String("Export")) {
        ucEditFlexTable->MyExport();
    } else if (key == QLatin1String("edit") || key == QLatin1String("readonly")) {
        ucEditFlexTable->SetEditable(key == QLatin1String("edit"));
    }
}

void ucTableDetail::ExportMenuClick(const QString& key)
{
    if (ucEditFlexTable)
        ucEditFlexTable->MyExport(key);
}

void ucTableDetail::Commit()
{
    if (Dialogs::Get().MsgBox(QStringLiteral("Commit changes ?"), Mb::YesNo, QStringLiteral("Trelvic"), this) != Mb::Yes)
        return;
    if (RowsPending() && oraSession) {
        try {
            Settle(oraSession, true);
        } catch (const std::exception& e) {
            Dialogs::Get().MsgBox(QString::fromLocal8Bit(e.what()), Mb::OKOnly, QString(), this);
            return;
        }
        RowsSettled();
        Dialogs::Get().MsgBox(QStringLiteral("Transactions are committed"), Mb::OKOnly, QString(), this);
        return;
    }
    RowsSettled();
}

void ucTableDetail::Rollback()
{
    if (Dialogs::Get().MsgBox(QStringLiteral("Rollback changes ?"), Mb::YesNo, QStringLiteral("Trelvic"), this) != Mb::Yes)
        return;
    const bool written = isUpdated;
    const bool committedSince = written && !RowsPending();
    RowsSettled();
    try {
        if (oraSession)
            Settle(oraSession, false);
        // a rollback would claim to undo rows that DDL on the connection has committed
        Dialogs::Get().MsgBox(committedSince ? QStringLiteral("The changed rows were committed by a statement that has run since; "
                                                              "nothing was rolled back.")
                                             : QStringLiteral("Transactions are rollback."),
                              Mb::OKOnly, QString(), this);
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(QString::fromLocal8Bit(e.what()), Mb::OKOnly, QString(), this);
    }
    DisTable();
}

QVector<QStringList> ucTableDetail::ListRows() const
{
    QVector<QStringList> rows;
    for (int r = 1; r <= msFlexFrame->rows(); ++r) {
        QStringList cells;
        for (int c = 1; c <= msFlexFrame->cols(); ++c)
            cells << msFlexFrame->TextMatrix(r, c);
        rows << cells;
    }
    return rows;
}

void ucTableDetail::Revoke(bool all)
{
    const QVector<QStringList> rows = ListRows();
    if (rows.isEmpty())
        return;
    DialogOpeners::ExecuteRequest r;
    r.database = oraDatabase;
    r.sessionWorker = &m_run.Worker();
    r.objectName = sObject;
    r.schema = sUser;
    if (all) {
        r.statement = TableDetailCommands::RevokeAll(rows, sUser, sObject);
        r.question = TableDetailCommands::RevokeAllQuestion(sObject);
    } else {
        const QStringList row = rows.value(msFlexFrame->Row() - 1);
        r.statement = TableDetailCommands::RevokeStatement(row.value(1), sUser, sObject, row.value(0));
        r.question = TableDetailCommands::RevokeQuestion(row.value(1), row.value(0));
    }
    if (!DialogOpeners::HasExecuteDialog() || !SettleBeforeDdl())
        return;
    if (DialogOpeners::ShowExecuteDialog(r))
        DdlRan();
}

// ------------------------------------------------------------- index, constraint, trigger

void ucTableDetail::SubTableClick(const QString& key)
{
    WaitCursor wait;
    const QVector<QStringList> rows = ListRows();
    const int current = msFlexFrame->Row();
    const bool constraints = TabKey == QLatin1String("Constraints") || TabKey == QLatin1String("Foreign Keys");
    DialogRequest r;
    r.database = oraDatabase;
    r.session = oraSession;
    r.username = username;
    r.servername = servername;
    r.password = password;
    r.colorIndex = ColorIndex;
    r.selectAnyTable = isSelectAnyTable;
    if (key == QLatin1String("new")) {
        if (constraints) {
            r.schema = sUser.toUpper();
            r.extra = sObject.toUpper();
            r.sessionWorker = &m_run.Worker();
            DialogOpeners::Open(QStringLiteral("AddConstraint"), r);
        } else {
            r.schema = sUser.toUpper();
            r.extra = sObject;
            DialogOpeners::Open(QStringLiteral("frmCreateIndex"), r);
        }
        return;
    }
    if (key == QLatin1String("editIndex")) {
        // the window alters the index on the panel's connection
        if (TabKey == QLatin1String("Indexes") && current >= 1 && current <= rows.size() && SettleBeforeDdl())
            ShowEditIndexWindow(rows[current - 1].value(1), rows[current - 1].value(0));
        return;
    }
    const QVector<TableDetailCommands::Batch> batches = TableDetailCommands::BatchRequests(key, TabKey, rows, current, sUser);
    // a batch runs DDL on the connection: pending rows are settled first
    if (batches.isEmpty() || !SettleBeforeDdl())
        return;
    // the batch's statements queue on the panel's session worker
    r.sessionWorker = &m_run.Worker();
    for (const TableDetailCommands::Batch& b : batches) {
        r.objectType = b.objectType;
        r.schema = b.schema;
        r.names = b.names;
        r.operation = b.operation;
        r.closeAfterRun = false;
        r.allObjects = false;
        r.noLoad = true;
        if (DialogOpeners::Open(QStringLiteral("ShowDropObjects"), r))
            DdlRan();
    }
}

void ucTableDetail::ShowEditIndexWindow(const QString& owner, const QString& index)
{
    DialogRequest r;
    r.database = oraDatabase;
    r.session = oraSession;
    r.schema = owner;
    r.names = index + u'\t';
    r.username = username;
    r.servername = servername;
    r.password = password;
    r.colorIndex = ColorIndex;
    r.selectAnyTable = isSelectAnyTable;
    frmEditIndex::Open(r);
}
