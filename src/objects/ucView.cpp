#include "objects/ucView.h"

#include "common/ColorThemes.h"
#include "common/CreateHeader.h"
#include "common/DataGridPane.h"
#include "common/DialogOpeners.h"
#include "common/MainOptions.h"
#include "common/MainWindowHost.h"
#include "common/PendingRows.h"
#include "common/ResultFillers.h"
#include "common/modProperties.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/ucMyGrid.h"
#include "controls/shared/KeyedToolbar.h"
#include "objects/CompileRequest.h"
#include "objects/DescribeOpener.h"
#include "objects/DetailPanelFactory.h"
#include "objects/KindTabStrip.h"
#include "objects/MyGridFillTarget.h"
#include "objects/ObjOtherQueries.h"
#include "objects/StoredSource.h"
#include "objects/TableFilterSql.h"
#include "objects/ViewDefinition.h"
#include "objects/ucReference.h"
#include "objects/ucTableFilter.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
struct Button {
    const char* key;
    const char* image;
    const char* tip;
};

const QVector<Button>& Buttons()
{
    static const QVector<Button> buttons{
        {"revoke", "REVOKE", "Revoke the current privilege"},
        {"revokeall", "REVOKEALL", "Revoke all privileges"},
        {"sep01", "", ""},
        {"grant", "GRANT", "Grant privileges"},
        {"first", "FIRST", "Goto first record"},
        {"goto", "GOTO", "Goto record"},
        {"last", "LAST", "Goto last record"},
        {"browse", "BROWSEREC", "Browse record by record"},
        {"Export", "EXPORT", "Export records"},
        {"rfilter", "FILTER", "Filter records"},
        {"compile", "COMPILE", "Compile View"},
        {"save", "SAVE", "Save view definition to file"}};
    return buttons;
}

QStringList TabButtons(const QString& tab)
{
    if (tab == QLatin1String("Grants"))
        return {QStringLiteral("revoke"), QStringLiteral("revokeall"), QStringLiteral("sep01"), QStringLiteral("grant")};
    if (tab == QLatin1String("Data"))
        return {QStringLiteral("first"), QStringLiteral("goto"),   QStringLiteral("last"),
                QStringLiteral("browse"), QStringLiteral("Export"), QStringLiteral("rfilter")};
    if (tab == QLatin1String("Definition"))
        return {QStringLiteral("compile"), QStringLiteral("save")};
    return {};
}

bool Available(const QString& key)
{
    return PanelFrame::GrantButtonOffered(key);
}

QVector<QPair<QString, QString>> OwnerName(const QString& owner, const QString& name)
{
    return {{QStringLiteral("owner"), owner}, {QStringLiteral("name"), name}};
}
} // namespace

ucView::ucView(QWidget* parent) : DetailPanel(parent), m_run(*this), m_frame(this)
{
    TabStrip1 = m_frame.tabs;
    frmDetails = m_frame.frame;
    m_frameLayout = m_frame.layout;
    tbSubBar = m_frame.toolbar;
    msFlexFrame = m_frame.grid;
    for (const char* t : {"Columns", "Definition", "Data", "Grants", "Dependencies", "Comments", "Synonyms"})
        TabStrip1->setTabData(TabStrip1->addTab(QIcon(), QString::fromLatin1(t)), QString::fromLatin1(t));
    for (const Button& b : Buttons()) {
        const QString key = QString::fromLatin1(b.key);
        QToolButton* button = m_frame.AddButton(key, QIcon(), QString::fromLatin1(b.tip), QString::fromLatin1(b.image),
                                                key == QLatin1String("Export"));
        if (button && key == QLatin1String("rfilter"))
            button->setCheckable(true);
        if (button)
            button->setMouseTracking(true); // its moves reach the toolbar
    }
    tbSubBar->setMouseTracking(true);
    tbSubBar->installEventFilter(this);
    for (const auto& [caption, key] : {std::pair{"Export as CSV", "csv"}, {"Export as Excel", "excel"},
                                       {"Export as Insert Statement", "sql"}, {"Export as Fixed Lengt", "fixed"}})
        tbSubBar->AddMenuItem(QStringLiteral("Export"), QString::fromLatin1(caption), QString::fromLatin1(key));
    // each entry exports in its own format, not only the button itself
    connect(tbSubBar, &KeyedToolbar::ButtonMenuClick, this, [this](const QString&, QAction* item) {
        if (ucEditFlexView && item)
            ucEditFlexView->MyExport(item->data().toString());
    });
    connect(tbSubBar, &KeyedToolbar::ButtonClick, this, &ucView::ButtonClick);

    rtbFrame = new rtCM(frmDetails);
    rtbFrame->setObjectName(QStringLiteral("rtbFrame"));
    rtbFrame->hide();
    m_frameLayout->addWidget(rtbFrame, 1);
    smartTabMode = GetOrSaveProp(QStringLiteral("zarezav"), QStringLiteral("1")).toInt();
    connect(rtbFrame, &rtCM::KeyDown, this, &ucView::OnEditorKey);

    connect(TabStrip1, &KindTabStrip::currentChanged, this, [this] {
        if (m_tabInit)
            OnTabClick();
    });
}

ucView::~ucView() = default;

bool ucView::eventFilter(QObject* watched, QEvent* event)
{
    // the main window's status bar shows the tip of the button under the mouse
    if (watched == tbSubBar && event->type() == QEvent::MouseMove)
        if (MainWindowHost* host = MainWindowHost::Get()) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            host->MouseMove(tbSubBar, p.x(), p.y());
        }
    return DetailPanel::eventFilter(watched, event);
}

void ucView::Register()
{
    DetailPanelFactory::Register(2, [](QWidget* parent) { return new ucView(parent); });
}

void ucView::InitTab(int&)
{
    for (const Button& b : Buttons())
        if (QToolButton* button = tbSubBar->Button(QString::fromLatin1(b.key)))
            button->setIcon(IconRegistry::Instance().Icon(QStringLiteral("ilucView"), QString::fromLatin1(b.image)));
    rtbFrame->EnableZareZav(smartTabMode);
    if (smartTabMode > 0)
        rtbFrame->oraDatabase = oraDatabase;
    if (ColorIndex >= 0)
        ColorThemes::ColorEditor(rtbFrame, ColorIndex);
    m_tabInit = true;
    ResizeDetails();
}

QString ucView::SelectedTabKey() const
{
    return m_frame.SelectedKey();
}

void ucView::SelectTab(const QString& key)
{
    m_frame.SelectTab(key, [this] { OnTabClick(); });
}

bool ucView::FilterPressed() const
{
    return m_frame.Pressed(QStringLiteral("rfilter"));
}

void ucView::DisObject()
{
    DisView();
    // the frame's layout shares its room among the shown controls: only the tab's may show
    ResizeDetails();
}

void ucView::OnTabClick()
{
    WaitCursor wait;
    TabStrip1->setEnabled(false);
    DisView();
    ResizeDetails();
    TabStrip1->setEnabled(true);
}

void ucView::DisView()
{
    if (!oraDatabase)
        return;
    if (smartTabMode > 0)
        rtbFrame->oraDatabase = oraDatabase;
    const QString key = SelectedTabKey();
    const bool grid = key != QLatin1String("Definition") && key != QLatin1String("Data") && key != QLatin1String("Dependencies");
    msFlexFrame->setVisible(grid);
    rtbFrame->setVisible(key == QLatin1String("Definition"));
    if (ucEditFlexView)
        ucEditFlexView->setVisible(key == QLatin1String("Data"));
    if (key == QLatin1String("Columns"))
        LoadColumns();
    else if (key == QLatin1String("Definition"))
        LoadDefinition();
    else if (key == QLatin1String("Data"))
        LoadData();
    else if (key == QLatin1String("Grants"))
        FillGrid(ObjOtherQueries::Grants(isSelectAnyTable, sUser, sObject));
    else if (key == QLatin1String("Comments"))
        LoadComments();
    else if (key == QLatin1String("Synonyms"))
        FillGrid(ObjOtherQueries::Synonyms(sUser, sObject));
    else if (key == QLatin1String("Dependencies"))
        ShowDependencies();
}

void ucView::Reset()
{
    lvObj = nullptr;
    if (ucEditFlexView)
        ucEditFlexView->Reset();
    delete ucReference1;
    ucReference1 = nullptr;
    delete ucTableFilter1;
    ucTableFilter1 = nullptr;
    rtbFrame->oraDatabase.reset();
    oraDatabase.reset();
    oraSession.reset();
}

// ---------------------------------------------------------------------------------- layout

void ucView::ResizeDetails()
{
    const QString key = SelectedTabKey();
    QStringList keys, shown;
    for (const Button& b : Buttons()) {
        const QString k = QString::fromLatin1(b.key);
        keys << k;
        if (TabButtons(key).contains(k) && Available(k))
            shown << k;
    }
    m_frame.ShowButtons(keys, shown);
    tbSubBar->setVisible(!TabButtons(key).isEmpty() && !shown.isEmpty());
    const bool data = key == QLatin1String("Data");
    msFlexFrame->setVisible(!data && key != QLatin1String("Definition") && key != QLatin1String("Dependencies"));
    rtbFrame->setVisible(key == QLatin1String("Definition"));
    if (ucEditFlexView)
        ucEditFlexView->setVisible(data);
    if (ucTableFilter1)
        ucTableFilter1->setVisible(data && FilterPressed());
    if (ucReference1)
        ucReference1->setVisible(key == QLatin1String("Dependencies"));
}

// -------------------------------------------------------------------------------- loaders

void ucView::FillGrid(const PanelQuery& q)
{
    const PanelFetch f = m_run.Fetch(q);
    PanelRunner::FillGrid(msFlexFrame, f);
    if (!f.ok)
        MsgBox(f.error);
}

void ucView::LoadColumns()
{
    const PanelFetch f = m_run.Fetch(ViewDefinition::ColumnsQuery(sUser, sObject));
    msFlexFrame->SetRedraw(false);
    msFlexFrame->Clear(true);
    msFlexFrame->SetAllowRowSort(true);
    msFlexFrame->SetCols(7);
    const QStringList heads{QStringLiteral("Id"),        QStringLiteral("Column Name"), QStringLiteral("Datatype"),
                            QStringLiteral("Size"),      QStringLiteral("Precision"),   QStringLiteral("Scale"),
                            QStringLiteral("Not Null?")};
    for (int c = 0; c < heads.size(); ++c)
        msFlexFrame->SetTextMatrix(0, c + 1, heads[c]);
    msFlexFrame->SetColumnTag(7, 3);
    // numbers sort as numbers; type names as text
    for (int c : {1, 4, 5, 6})
        msFlexFrame->SetColumnSortType(c, 100);
    if (f.ok) {
        msFlexFrame->SetRows(int(f.rows.size()));
        for (int r = 0; r < f.rows.size(); ++r) {
            const QStringList cells = ViewDefinition::ColumnCells(f.rows[r]);
            for (int c = 0; c < cells.size(); ++c)
                msFlexFrame->SetTextMatrix(r + 1, c + 1, cells[c]);
        }
        msFlexFrame->SetColWidth(1, 30);
        msFlexFrame->AutosizeCols(60, 2, -1, qMax(60, msFlexFrame->width() / 2));
    }
    msFlexFrame->SetRedraw(true);
    if (!f.ok)
        MsgBox(f.error);
}

void ucView::LoadDefinition()
{
    QString names;
    emit CheckMultiSelect(&names, 2);
    if (names.isEmpty())
        names = sObject;
    QStringList list;
    for (const QString& n : names.split(u'\t'))
        if (!n.isEmpty())
            list << n;
    m_shownViews = int(list.size());
    QString text;
    for (const QString& name : list)
        text += ViewDefinition::CommentLine(sUser, name) + LoadViewText(name) + QStringLiteral("\r\n");
    rtbFrame->SetText(text);
}

QString ucView::LoadViewText(const QString& name)
{
    const PanelFetch f = m_run.Fetch(ViewDefinition::TextQuery(sUser, name));
    if (!f.ok) {
        MsgBox(f.error);
        return QString();
    }
    QString text = f.rows.value(0).value(0);
    if (text.isEmpty() || text.contains(QLatin1String("OIP-04131"))) {
        // the LONG could not come whole through the view: the base table may give it
        text.clear();
        const PanelFetch base = m_run.Fetch(ViewDefinition::BaseTextQuery(sUser, name), [&text](OraDynaset& d) {
            if (text.isEmpty())
                text = StoredSource::ReadLongInChunks([&d](qint64 at, qint64 n) { return d.Fields()[0].GetChunk(at, n); });
        });
        if (!base.ok) {
            MsgBox(base.error);
            return QString();
        }
        text = text.trimmed();
    }
    QStringList columns;
    const PanelFetch cols = m_run.Fetch(ViewDefinition::ColumnNamesQuery(sUser, name));
    if (!cols.ok) {
        MsgBox(cols.error);
        return QString();
    }
    for (const QStringList& r : cols.rows)
        columns << r.value(0);
    return ViewDefinition::Statement(sUser, name, columns, text);
}

void ucView::LoadComments()
{
    const PanelFetch f = m_run.Fetch({ColumnCommentsSql(), OwnerName(sUser, sObject)});
    MyGridFillTarget target(msFlexFrame);
    if (f.ok)
        FillColumnComments(&target, sUser, sObject, QStringLiteral("VIEW"), f.rows);
    else
        MsgBox(f.error);
}

void ucView::ShowDependencies()
{
    CreateReferenceTree();
    ucReference1->show();
    ucReference1->raise();
    ucReference1->fetch = [this](const PanelQuery& q) { return m_run.Fetch(q); };
    ucReference1->BorrowConnection(*this);
    const QString failure = ucReference1->ShowDep(sUser, sObject, QStringLiteral("VIEW"));
    if (!failure.isEmpty())
        MsgBox(failure);
}

void ucView::CreateReferenceTree()
{
    if (ucReference1)
        return;
    ucReference1 = ucReference::CreateIn(frmDetails, m_frameLayout, ColorIndex);
    ResizeDetails();
}

// ----------------------------------------------------------------------------------- data

void ucView::CreateDataGrid()
{
    if (ucEditFlexView)
        return;
    WaitCursor wait;
    ucEditFlexView = DataGridPane::Create(frmDetails);
    if (!ucEditFlexView)
        return;
    ucEditFlexView->SetShowFilterMenu(true);
    ucEditFlexView->SetColorIndex(qMax(0, ColorIndex));
    // the grid keeps at least 1000 twips when the filter shares the frame
    ucEditFlexView->setMinimumHeight(Twips::ToPixelsY(1000));
    m_frame.Place(ucEditFlexView, QStringLiteral("ucEditFlexView"), m_frameLayout->indexOf(rtbFrame) + 1, 1,
                  ucEditFlexView->GetControls(), ColorIndex);
    connect(ucEditFlexView, &DataGridPane::MenuClick, this, &ucView::AddFilterFromGrid);
    connect(ucEditFlexView, &DataGridPane::ViewModeChange, this, &ucView::SetBrowseButton);
    ResizeDetails();
}

void ucView::LoadData()
{
    CreateDataGrid();
    if (!ucEditFlexView)
        return;
    msFlexFrame->hide();
    rtbFrame->hide();
    ucEditFlexView->show();
    ucEditFlexView->raise();
    if (!sObject.isEmpty())
        RunDataQuery(ViewDefinition::DataSelect(sUser, sObject));
    if (FilterPressed())
        InitRowFilter();
}

void ucView::RunDataQuery(const QString& sql)
{
    if (!ucEditFlexView)
        return;
    ucEditFlexView->ClearRecords();
    WaitCursor wait;
    QString error;
    const OraDynasetPtr dyn = m_run.Open(sql, error);
    if (!dyn) {
        MsgBox(error);
        return;
    }
    ucEditFlexView->ShowDynaset(dyn, oraDatabase, oraSession);
}

void ucView::CreateRowFilter()
{
    if (ucTableFilter1)
        return;
    WaitCursor wait;
    ucTableFilter1 = new ucTableFilter(frmDetails);
    ucTableFilter1->setFixedHeight(Twips::ToPixelsY(3000));
    m_frame.Place(ucTableFilter1, QStringLiteral("ucTableFilter1"), ucEditFlexView ? m_frameLayout->indexOf(ucEditFlexView) + 1 : -1, 0,
                  ucTableFilter1->GetControls(), ColorIndex);
    connect(ucTableFilter1, &ucTableFilter::RunSQL, this, &ucView::RunDataQuery);
    ResizeDetails();
}

void ucView::InitRowFilter()
{
    CreateRowFilter();
    ucTableFilter1->gOwner = sUser;
    ucTableFilter1->gName = sObject;
    ucTableFilter1->gColumns = ucEditFlexView ? ucEditFlexView->ColumnNames().join(u'\t') : QString();
    ucTableFilter1->Reset();
    ucTableFilter1->raise();
}

void ucView::ToggleRowFilter()
{
    if (!ucTableFilter1) {
        CreateRowFilter();
        InitRowFilter();
    }
    ResizeDetails();
}

void ucView::AddFilterFromGrid(const QString& oper)
{
    if (!ucEditFlexView)
        return;
    if (!ucTableFilter1)
        InitRowFilter();
    if (!FilterPressed()) {
        tbSubBar->Button(QStringLiteral("rfilter"))->setChecked(true);
        ToggleRowFilter();
    }
    static const QStringList operators{QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral(">"),
                                       QStringLiteral("<"),  QStringLiteral("<="), QStringLiteral(">="),
                                       QStringLiteral("IS NOT NULL"), QStringLiteral("IS NULL")};
    if (!operators.contains(oper))
        return;
    ucTableFilter1->AddFilter(ucEditFlexView->CurrentColumnName(), oper, ucEditFlexView->CurrentCellText());
}

void ucView::SetBrowseButton(bool browse)
{
    QToolButton* b = tbSubBar->Button(QStringLiteral("browse"));
    if (!b)
        return;
    const QString image = browse ? QStringLiteral("LISTREC") : QStringLiteral("BROWSEREC");
    b->setIcon(IconRegistry::Instance().Icon(QStringLiteral("ilucView"), image));
    b->setToolTip(browse ? QStringLiteral("List Record by Record") : QStringLiteral("Browse Record by Record"));
}

// ------------------------------------------------------------------------------- commands

void ucView::ButtonClick(const QString& key)
{
    if (key == QLatin1String("save")) {
        SaveViewToFile();
    } else if (key == QLatin1String("revoke") || key == QLatin1String("revokeall")) {
        PanelFrame::Revoke(*this, msFlexFrame, key == QLatin1String("revokeall"), &m_run.Worker());
    } else if (key == QLatin1String("grant")) {
        // the grant dialog offers a view's privileges under the type word of a table
        PanelFrame::Grant(*this, QStringLiteral("TABLE"), &m_run.Worker());
    } else if (key == QLatin1String("compile")) {
        CompileView();
    } else if (key == QLatin1String("rfilter")) {
        ToggleRowFilter();
    } else if (!ucEditFlexView) {
        return;
    } else if (key == QLatin1String("first") || key == QLatin1String("goto") || key == QLatin1String("last")) {
        WaitCursor wait;
        if (key == QLatin1String("first"))
            ucEditFlexView->FirstRec();
        else if (key == QLatin1String("goto"))
            ucEditFlexView->GotoRec();
        else
            ucEditFlexView->LastRec();
    } else if (key == QLatin1String("browse")) {
        ucEditFlexView->SetViewMode(!ucEditFlexView->GetViewMode());
    } else if (key == QLatin1String("Export")) {
        ucEditFlexView->MyExport();
    }
}

void ucView::OnEditorKey(int key, int modifiers)
{
    if (modifiers != 2)
        return;
    if (key == 13) {
        CompileView();
    } else if (key == 68) {
        const DialogRequest r = DescribeOpener::Connection(oraSession, oraDatabase, servername, username, password,
                                                           ColorIndex, isSelectAnyTable);
        DescribeOpener::DescribeObjectByName(r, rtbFrame->Text(), rtbFrame->SelStart(), QString(), this);
    }
}

void ucView::CompileView()
{
    if (!oraDatabase)
        return;
    const QString text = rtbFrame->Text();
    // each view needs its own statement: the blocks of several would all go as the first
    const CompileRequest r = CompileRequest::Make(text, m_shownViews, sUser);
    // the compile is DDL: it commits what a window holds on this connection, so that
    // window asks first
    if (!PanelFrame::ConfirmCompile(r, noAskCompile, this) || !PendingRows::Settle(oraDatabase.get()))
        return;
    // a head without its owner still makes the view in the panel's schema; one with it runs
    // as it stands, so the server's error position stays the statement's
    QString type, name, owner;
    ParseCreateHeader(r.statement, type, name, owner);
    const PanelFetch f = m_run.Execute(r.statement, owner.isEmpty() ? r.owner : QString());
    if (f.ok) {
        MsgBox(QStringLiteral("Compile success!"));
        return;
    }
    MsgBox(f.error);
    if (!f.ran)
        return;
    rtbFrame->SetSelStart(ViewDefinition::EditorPosition(text, r.statement, oraDatabase->LastServerErrPos()));
    rtbFrame->SetSelLength(0);
    rtbFrame->setFocus();
}

void ucView::SaveViewToFile()
{
    PanelFrame::SaveEditor(rtbFrame, sObject + QStringLiteral(".sql"), this);
}
