#include "schema/ucEditTable.h"

#include "common/ColorThemes.h"
#include "common/DialogOpeners.h"
#include "common/MainOptions.h"
#include "common/MainWindowHost.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/GridComboEdit.h"
#include "controls/grid/ucMyGrid.h"
#include "controls/shared/KeyedToolbar.h"
#include "objects/DetailPanelFactory.h"
#include "objects/KindTabStrip.h"
#include "ora/OraDatabase.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "schema/AlterScriptRunner.h"
#include "schema/LookupCombo.h"
#include "schema/ScriptPane.h"
#include "schema/ucIndex.h"
#include "schema/ucPartInfo.h"
#include "schema/ucTableDetail.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {
using Row = TableColumnRow;

struct Tab {
    const char* caption;
    const char* key;
    int page;
    bool buttons; // Show SQL, Refresh and Apply offered
};
const Tab kTabs[] = {
    {"Column", "General", 0, true},  {"Partitions", "Partitions", 1, false}, {"Subpartitions", "Subpartitions", 1, false},
    {"Storage", "Storage", 2, true}, {"Options", "Options", 3, true},
    // the detail panel's tabs; Indexes adds its index editor's statements to the script
    {"Info/Stats", "Info/Stats", 4, false}, {"Indexes", "Indexes", 4, true}, {"Constraints", "Constraints", 4, false},
    {"Foreign Keys", "Foreign Keys", 4, false}, {"Data", "Data", 4, false}, {"Triggers", "Triggers", 4, false},
    {"Grants", "Grants", 4, false}, {"Dependencies", "Dependencies", 4, false}, {"Comments", "Comments", 4, false},
    {"Synonyms", "Synonyms", 4, false}, {"Script", "Script", 4, false},
};

PanelQuery Bound(const QString& sql, const QString& owner, const QString& name)
{
    return {sql, {{QStringLiteral("owner"), owner}, {QStringLiteral("name"), name}}};
}

QLineEdit* Field(QWidget* parent, const char* name, int widthTwips = 1100)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaximumWidth(Twips::ToPixelsX(widthTwips));
    return e;
}

QComboBox* List(QWidget* parent, const char* name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    return c;
}

QCheckBox* Check(const char* caption, const char* name, QWidget* parent)
{
    auto* c = new QCheckBox(QLatin1String(caption), parent);
    c->setObjectName(QLatin1String(name));
    return c;
}
} // namespace

ucEditTable::ucEditTable(QWidget* parent) : AlterPanel(parent)
{
    QList<QPair<QString, QString>> tabs;
    for (const Tab& t : kTabs)
        tabs.append({QLatin1String(t.caption), QLatin1String(t.key)});
    QVBoxLayout* outer = BuildFrame(tabs, 5);
    BuildGeneral(frmDetails->widget(0));
    BuildPartitionsPage();
    BuildStorage(frmDetails->widget(2));
    BuildOptions(frmDetails->widget(3));
    new QVBoxLayout(frmDetails->widget(4));
    frmDetails->widget(4)->layout()->setContentsMargins(0, 0, 0, 0);
    BuildScriptPane();

    cmdClose = BuildButtons(outer, QStringLiteral("cmdClose"));
    connect(cmdRefresh, &QPushButton::clicked, this, &ucEditTable::Refresh);
    connect(cmdCreate, &QPushButton::clicked, this, &ucEditTable::Apply);
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        if (!m_running && !Busy())
            emit CloseWin();
    });

    ConnectFields();
    ShowForm();
    // the column toolbar has its images in every host, the Edit Table window's included
    int kind = 0;
    InitTab(kind);
    StartTabs();
    ResizeUserControl();
    OnTabClick();
}

ucEditTable::~ucEditTable()
{
    if (ucTableDetail1)
        ucTableDetail1->SettleOnClose();
}

bool ucEditTable::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tbColumn && event->type() == QEvent::MouseMove)
        if (MainWindowHost* host = MainWindowHost::Get()) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            host->MouseMove(tbColumn, p.x(), p.y());
        }
    return AlterPanel::eventFilter(watched, event);
}

void ucEditTable::Register()
{
    DetailPanelFactory::Register(0, [](QWidget* parent) { return new ucEditTable(parent); });
}

// ----------------------------------------------------------------------------- the pages

void ucEditTable::BuildGeneral(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    auto* head = new QGridLayout;
    txtTBName = Field(page, "txtTBName", 4000);
    txtOwner = Field(page, "txtOwner", 4000);
    txtOwner->setReadOnly(true);
    auto* tablespaces = new LookupCombo(page);
    tablespaces->SetReader([this] { return Tablespaces(); });
    cmbTablespace = tablespaces;
    cmbTablespace->setObjectName(QStringLiteral("cmbTablespace"));
    cmbTablespace->setMinimumWidth(Twips::ToPixelsX(2400));
    head->addWidget(new QLabel(QStringLiteral("Name:"), page), 0, 0);
    head->addWidget(txtTBName, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("Schema:"), page), 0, 2);
    head->addWidget(txtOwner, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("Tablespace:"), page), 1, 0);
    head->addWidget(cmbTablespace, 1, 1);
    head->setColumnStretch(4, 1);
    layout->addLayout(head);

    auto* frame = new QGroupBox(page);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* inner = new QVBoxLayout(frame);
    FlxGd = new ucMyGrid(frame);
    FlxGd->setObjectName(QStringLiteral("FlxGd"));
    SetUpGrid();
    tbColumn = new KeyedToolbar(frame);
    tbColumn->setObjectName(QStringLiteral("tbColumn"));
    for (const auto& [key, image, tip] : {std::tuple{"addcolumn", "ADDCOLUMN", "Add a new Column"},
                                          std::tuple{"delcolumn", "DELCOLUMN", "Delete the current column"}}) {
        QToolButton* b = tbColumn->AddButton(QLatin1String(key), QIcon(), QLatin1String(tip));
        b->setProperty("Description", QLatin1String(image));
        b->setMouseTracking(true); // its moves reach the toolbar
    }
    // the main window's status bar shows the tip of the button under the mouse
    tbColumn->setMouseTracking(true);
    tbColumn->installEventFilter(this);
    connect(tbColumn, &KeyedToolbar::ButtonClick, this, [this](const QString& key) {
        if (key == QLatin1String("addcolumn"))
            AddColumn();
        else if (key == QLatin1String("delcolumn"))
            DeleteColumn();
    });
    inner->addWidget(FlxGd, 1);
    inner->addWidget(tbColumn);
    layout->addWidget(frame, 1);
}

void ucEditTable::SetUpGrid()
{
    FlxGd->SetCols(7);
    FlxGd->SetRows(0);
    const char* headers[] = {" ", "Name", "Datatype", "Size", "Scale", "Not Null?", "Default Value"};
    const int types[] = {0, 1, 2, 1, 1, 3, 1};
    for (int c = 1; c <= 7; ++c) {
        FlxGd->SetTextMatrix(0, c, QLatin1String(headers[c - 1]));
        FlxGd->SetColumnTag(c, types[c - 1]);
    }
    FlxGd->SetEditable(true);
    FlxGd->SetStretchLastColumnToFit(true);
    FlxGd->SetColWidth(1, 20);
    FlxGd->SetColumnSortType(1, 300);
    connect(FlxGd, &ucMyGrid::DropDown, this, [this](int, int col) { DropDownTypes(col); });
    connect(FlxGd, &ucMyGrid::CellChange, this, [this](int, int col) { ApplyTypeDefaults(col); });
}

void ucEditTable::BuildStorage(QWidget* page)
{
    auto* layout = new QGridLayout(page);
    const QStringList units{QStringLiteral("Bytes"), QStringLiteral("KBytes"), QStringLiteral("MBytes")};
    const auto label = [](const char* text, QWidget* parent) { return new QLabel(QLatin1String(text), parent); };

    auto* space = new QGroupBox(QStringLiteral(" Space Usage "), page);
    auto* s = new QGridLayout(space);
    txtPCTFREE = Field(space, "txtPCTFREE", 700);
    txtPCTUSED = Field(space, "txtPCTUSED", 700);
    s->addWidget(label("Percentage free space reserved for updates:", space), 0, 0);
    s->addWidget(txtPCTFREE, 0, 1);
    s->addWidget(label("Percentage used space threshold for row insertion :", space), 1, 0);
    s->addWidget(txtPCTUSED, 1, 1);
    s->setColumnStretch(2, 1);

    const auto pair = [&](const char* title, const char* first, QLineEdit*& a, const char* aName, const char* second, QLineEdit*& b,
                          const char* bName) {
        auto* g = new QGroupBox(QLatin1String(title), page);
        auto* l = new QGridLayout(g);
        a = Field(g, aName, 700);
        b = Field(g, bName, 700);
        l->addWidget(label(first, g), 0, 0);
        l->addWidget(a, 0, 1);
        l->addWidget(label(second, g), 1, 0);
        l->addWidget(b, 1, 1);
        l->setColumnStretch(2, 1);
        return g;
    };
    QGroupBox* trans = pair(" Number of Transactions ", "Initial:", txtINITRANS, "txtINITRANS", "Maximum:", txtMAXTRANS, "txtMAXTRANS");
    QGroupBox* lists = pair(" Free Lists ", "Free Lists:", txtFREELISTS, "txtFREELISTS", "Groups:", txtFREELISTGROUPS, "txtFREELISTGROUPS");
    auto* pool = new QGroupBox(QStringLiteral(" Buffer Pool "), page);
    auto* p = new QHBoxLayout(pool);
    cmbBuffer = List(pool, "cmbBuffer", {QStringLiteral("DEFAULT"), QStringLiteral("KEEP"), QStringLiteral("RECYCLE")});
    p->addWidget(label("Buffer Pool:", pool));
    p->addWidget(cmbBuffer);
    p->addStretch(1);

    auto* extents = new QGroupBox(QStringLiteral(" Extents "), page);
    auto* e = new QGridLayout(extents);
    txtINITIAL = Field(extents, "txtINITIAL");
    cmbInit = List(extents, "cmbInit", units);
    txtNEXT = Field(extents, "txtNEXT");
    cmbNext = List(extents, "cmbNext", units);
    txtPCTINCREASE = Field(extents, "txtPCTINCREASE", 700);
    txtMINEXTENTS = Field(extents, "txtMINEXTENTS");
    txtMAXEXTENTS = Field(extents, "txtMAXEXTENTS");
    chkUnlimited = Check("Unlimited", "chkUnlimited", extents);
    e->addWidget(label("Initial Size:", extents), 0, 0);
    e->addWidget(txtINITIAL, 0, 1);
    e->addWidget(cmbInit, 0, 2);
    e->addWidget(label("Next Size:", extents), 1, 0);
    e->addWidget(txtNEXT, 1, 1);
    e->addWidget(cmbNext, 1, 2);
    e->addWidget(label("Increase Size by:", extents), 2, 0);
    auto* increase = new QHBoxLayout;
    increase->addWidget(txtPCTINCREASE);
    increase->addWidget(label("%", extents));
    increase->addStretch(1);
    e->addLayout(increase, 2, 1, 1, 2);
    e->addWidget(label("Minimum Number:", extents), 3, 0);
    e->addWidget(txtMINEXTENTS, 3, 1);
    e->addWidget(label("Maximum Number:", extents), 4, 0);
    e->addWidget(txtMAXEXTENTS, 4, 1);
    e->addWidget(chkUnlimited, 4, 2);
    e->setColumnStretch(3, 1);

    layout->addWidget(space, 0, 0, 1, 2);
    layout->addWidget(trans, 1, 0);
    layout->addWidget(lists, 1, 1);
    layout->addWidget(extents, 2, 0, 2, 1);
    layout->addWidget(pool, 2, 1);
    layout->setRowStretch(4, 1);
}

void ucEditTable::BuildOptions(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    auto* caching = new QGroupBox(QStringLiteral("Caching Option "), page);
    auto* c = new QVBoxLayout(caching);
    chkCache = Check("Place frequently accessed data to the top of the buffer cache. (CACHE)", "chkCache", caching);
    chkNOCACHE = Check("Place least frequently accessed data to the end of the buffer cache. (NOCACHE)", "chkNOCACHE", caching);
    c->addWidget(chkCache);
    c->addWidget(chkNOCACHE);
    auto* logging = new QGroupBox(QStringLiteral(" Logging Option "), page);
    auto* l = new QVBoxLayout(logging);
    chkLogging = Check("LOGGING - Redo logs are generated . Updates are slower but recoverable", "chkLogging", logging);
    chkNoLogging = Check("NOLOGGING - No redo logs are generated. Update are faster but not recoverable", "chkNoLogging", logging);
    l->addWidget(chkLogging);
    l->addWidget(chkNoLogging);
    auto* parallel = new QGroupBox(QStringLiteral(" Parallel Option "), page);
    auto* pl = new QHBoxLayout(parallel);
    chkParallel = Check("Parallel", "chkParallel", parallel);
    auto* degree = new QGroupBox(QStringLiteral(" Degree "), parallel);
    auto* dl = new QHBoxLayout(degree);
    optPallDefault = new QRadioButton(QStringLiteral("Default"), degree);
    optPallValue = new QRadioButton(QStringLiteral("Value"), degree);
    optPallDefault->setObjectName(QStringLiteral("optPallDefault"));
    optPallValue->setObjectName(QStringLiteral("optPallValue"));
    // neither may be selected: the form keeps them apart
    optPallDefault->setAutoExclusive(false);
    optPallValue->setAutoExclusive(false);
    txtPallValue = Field(degree, "txtPallValue", 900);
    dl->addWidget(optPallDefault);
    dl->addWidget(optPallValue);
    dl->addWidget(txtPallValue);
    dl->addStretch(1);
    pl->addWidget(chkParallel);
    pl->addWidget(degree, 1);
    layout->addWidget(caching);
    layout->addWidget(logging);
    layout->addWidget(parallel);
    layout->addStretch(1);
}

// ------------------------------------------------------------------------- fields and form

void ucEditTable::ConnectFields()
{
    PhysicalAttributes& a = m_form.attributes;
    m_texts = {{txtTBName, &m_form.txtTBName},     {txtOwner, &m_form.txtOwner},           {txtPCTFREE, &a.txtPCTFREE},
               {txtPCTUSED, &a.txtPCTUSED},        {txtINITRANS, &a.txtINITRANS},          {txtMAXTRANS, &a.txtMAXTRANS},
               {txtINITIAL, &a.txtINITIAL},        {txtNEXT, &a.txtNEXT},                  {txtMINEXTENTS, &a.txtMINEXTENTS},
               {txtMAXEXTENTS, &a.txtMAXEXTENTS},  {txtPCTINCREASE, &a.txtPCTINCREASE},    {txtFREELISTS, &a.txtFREELISTS},
               {txtFREELISTGROUPS, &a.txtFREELISTGROUPS}};
    for (auto it = m_texts.begin(); it != m_texts.end(); ++it) {
        LoadedField* f = it.value();
        connect(it.key(), &QLineEdit::textChanged, this, [f](const QString& t) { f->text = t; });
    }
    // a typed table name is kept as the dictionary keeps an unquoted one
    connect(txtTBName, &QLineEdit::editingFinished, this, [this] { txtTBName->setText(txtTBName->text().toUpper()); });
    connect(cmbTablespace, &QComboBox::editTextChanged, this, [this](const QString& t) { m_form.cmbTablespace.text = t; });
    connect(cmbInit, &QComboBox::currentTextChanged, this, [this](const QString& t) { m_form.attributes.cmbInit.text = t; });
    connect(cmbNext, &QComboBox::currentTextChanged, this, [this](const QString& t) { m_form.attributes.cmbNext.text = t; });
    connect(cmbBuffer, &QComboBox::currentTextChanged, this, [this](const QString& t) { m_form.attributes.cmbBuffer.text = t; });
    const auto click = [this](QAbstractButton* b, const std::function<void(bool)>& rule) {
        connect(b, &QAbstractButton::clicked, this, [this, rule](bool on) {
            rule(on);
            ShowForm();
        });
    };
    click(chkCache, [this](bool on) { m_form.ClickCache(on); });
    click(chkNOCACHE, [this](bool on) { m_form.ClickNoCache(on); });
    click(chkLogging, [this](bool on) { m_form.attributes.ClickLogging(on); });
    click(chkNoLogging, [this](bool on) { m_form.attributes.ClickNoLogging(on); });
    click(chkUnlimited, [this](bool on) { m_form.attributes.ClickUnlimited(on); });
    click(chkParallel, [this](bool on) { m_form.ClickParallel(on); });
    click(optPallDefault, [this](bool) { m_form.ChooseDefault(); });
    click(optPallValue, [this](bool) { m_form.ChooseValue(); });
    connect(txtPallValue, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_form.SetDegreeText(t);
        ShowForm();
    });
}

void ucEditTable::ShowForm()
{
    const QList<QObject*> fields{cmbTablespace, cmbInit, cmbNext, cmbBuffer, chkUnlimited, chkCache, chkNOCACHE, chkLogging,
                                 chkNoLogging, chkParallel, optPallDefault, optPallValue, txtPallValue};
    std::vector<std::unique_ptr<QSignalBlocker>> blocked;
    for (QObject* o : fields)
        blocked.push_back(std::make_unique<QSignalBlocker>(o));
    for (auto it = m_texts.begin(); it != m_texts.end(); ++it) {
        const QSignalBlocker b(it.key());
        if (it.key()->text() != it.value()->text)
            it.key()->setText(it.value()->text);
        it.key()->setEnabled(it.value()->enabled);
    }
    const TableForm& f = m_form;
    cmbTablespace->setEditText(f.cmbTablespace.text);
    for (const auto& [c, field] : {std::pair{cmbInit, &f.attributes.cmbInit}, std::pair{cmbNext, &f.attributes.cmbNext},
                                   std::pair{cmbBuffer, &f.attributes.cmbBuffer}})
        c->setCurrentIndex(c->findText(field->text));
    ShowCheck(chkUnlimited, f.attributes.chkUnlimited);
    ShowCheck(chkLogging, f.attributes.chkLogging);
    ShowCheck(chkNoLogging, f.attributes.chkNoLogging);
    ShowCheck(chkCache, f.chkCache);
    ShowCheck(chkNOCACHE, f.chkNOCACHE);
    ShowParallel(f, chkParallel, optPallDefault, optPallValue, txtPallValue);
}

// ----------------------------------------------------------------------- the host's calls

void ucEditTable::InitTab(int&)
{
    for (const QString& key : {QStringLiteral("addcolumn"), QStringLiteral("delcolumn")})
        if (QToolButton* b = tbColumn->Button(key))
            b->setIcon(IconRegistry::Instance().Icon(QStringLiteral("ilSQlToolbar"), b->property("Description").toString()));
}

void ucEditTable::InitObject()
{
    m_form.attributes.cmbInit.text = m_form.attributes.cmbNext.text = QStringLiteral("KBytes");
    m_form.attributes.cmbBuffer.text = QStringLiteral("DEFAULT");
    ShowForm();
}

void ucEditTable::DisObject()
{
    if (DeferShow())
        return;
    const BusyScope busy(*this);
    if (ucTableDetail1)
        ucTableDetail1->Clear();
    LoadTable(sUser, sObject);
    RefreshTab();
}

void ucEditTable::Reset()
{
    // the session's pending row changes are settled while it is still held
    if (ucTableDetail1) {
        ucTableDetail1->SettleOnClose();
        ucTableDetail1->Reset();
    }
    lvObj = nullptr;
    cmbTablespace->clear();
    ShowScriptPane(false);
    m_pane->DropEditor();
    rTxtScript = nullptr;
    oraDatabase.reset();
    oraSession.reset();
}

void ucEditTable::ClearValues()
{
    m_form.Clear();
    ShowForm();
}

void ucEditTable::LoadTable(const QString& owner, const QString& table)
{
    WaitCursor wait;
    const BusyScope busy(*this);
    ClearValues();
    sUser = owner;
    sObject = table;
    m_form.txtTBName.text = table;
    m_form.txtTBName.KeepText();
    m_form.txtOwner.text = owner;
    m_done.clear();
    LoadTableDefinition();
}

void ucEditTable::LoadTableDefinition()
{
    if (oraDatabase)
        oraDatabase->LastServerErrReset();
    const QString owner = m_form.txtOwner.text;
    const QString name = m_form.txtTBName.text;
    // A failed query gives no rows: its part of the pages stays empty.
    const PanelFetch columns = m_run.Fetch(Bound(
        QStringLiteral(" select COLUMN_NAME, DATA_TYPE, DECODE(CHAR_COL_DECL_LENGTH,NULL,DATA_LENGTH,CHAR_COL_DECL_LENGTH)  DATA_LENGTH,"
                       " DATA_PRECISION, DATA_SCALE, NULLABLE,data_default ")
            + QStringLiteral("  from all_tab_columns where owner=:owner and table_name =:name  order by  COLUMN_ID "),
        owner, name));
    FlxGd->SetRedraw(false);
    FlxGd->SetRows(0);
    for (const QStringList& r : columns.rows) {
        const int at = FlxGd->rows() + 1;
        FlxGd->SetRows(at);
        const QStringList cells = Row::FromDictionary(r);
        for (int c = 0; c < cells.size(); ++c)
            FlxGd->SetTextMatrix(at, Row::Name + c, cells[c]);
    }
    const PanelFetch keys = m_run.Fetch(Bound(
        QStringLiteral("SELECT c.column_name, a.CONSTRAINT_TYPE  FROM ALL_CONS_COLUMNS c, all_constraints a ")
            + QStringLiteral("WHERE c.owner = a.owner AND a.CONSTRAINT_NAME = c.CONSTRAINT_NAME AND a.CONSTRAINT_TYPE IN ('P', 'R') ")
            + QStringLiteral("AND c.owner = :owner AND a.table_name =:name"),
        owner, name));
    for (const QStringList& k : keys.rows)
        for (int r = 1; r <= FlxGd->rows(); ++r)
            if (FlxGd->TextMatrix(r, Row::Name) == k.value(0)) {
                if (k.value(1) == QLatin1String("P") || k.value(1) == QLatin1String("R"))
                    FlxGd->SetCellIcon(QString::number(r), QStringLiteral("1"), k.value(1) == QLatin1String("P") ? QStringLiteral("PKEY")
                                                                                                                  : QStringLiteral("RKEY"));
                break;
            }
    if (!m_gridLoaded) {
        // fitted once; later loads keep the widths the user set
        FlxGd->SetColWidth(1, 20);
        FlxGd->AutosizeCols(60, 2, -1, qMax(FlxGd->width() / 2, Twips::ToPixelsX(4000)));
        m_gridLoaded = !columns.rows.isEmpty();
    }
    FlxGd->SaveOriginalValues();
    FlxGd->SetAllowRowSort(true);
    FlxGd->SetRedraw(true);

    const PanelFetch part = m_run.Fetch(Bound(QStringLiteral("select partitioning_type, subpartitioning_type  from all_part_tables"
                                                             " where owner =:owner  and   table_name = :name"),
                                              owner, name));
    m_partitioned = part.ok && !part.rows.isEmpty();

    const PanelFetch table = m_run.Fetch(Bound(QStringLiteral(" select *  from all_tables where owner=:owner and table_name =:name "), owner, name));
    QHash<QString, QString> row;
    if (table.ok && !table.rows.isEmpty())
        for (int c = 0; c < table.fields.size(); ++c)
            row.insert(table.fields[c], table.rows[0].value(c));
    m_form.Load(row);
    ShowForm();
}

void ucEditTable::ResizeUserControl()
{
    cmdClose->setVisible(isPopUp);
}

// ------------------------------------------------------------------------------ the tabs

void ucEditTable::SetButtons()
{
    const QString key = SelectedTabKey();
    bool offered = false;
    for (const Tab& t : kTabs)
        if (key == QLatin1String(t.key))
            offered = t.buttons;
    EnableButtons(offered, cmdClose);
}

void ucEditTable::RefreshTab()
{
    ShowScriptPane(false);
    const QString key = SelectedTabKey();
    SetButtons();
    for (const Tab& t : kTabs)
        if (key == QLatin1String(t.key))
            frmDetails->setCurrentIndex(t.page);
    if (key == QLatin1String("Partitions") || key == QLatin1String("Subpartitions"))
        ShowPartitionPanel();
    else if (frmDetails->currentIndex() == 4)
        ShowDetailPanel(key);
}

void ucEditTable::ShowDetailPanel(const QString& key)
{
    if (!ucTableDetail1) {
        ucTableDetail1 = new ucTableDetail(frmDetails->widget(4));
        ucTableDetail1->setObjectName(QStringLiteral("ucTableDetail1"));
        frmDetails->widget(4)->layout()->addWidget(ucTableDetail1);
        if (ColorIndex >= 0)
            ColorThemes::ColorControls(ucTableDetail1->GetControls(), ColorIndex);
        ucTableDetail1->ColorIndex = ColorIndex;
        connect(ucTableDetail1, &DetailPanel::CheckMultiSelect, this, [this](QString* objects, int) {
            QString answer;
            emit CheckMultiSelect(&answer, 0);
            if (objects)
                *objects = answer;
        });
        connect(ucTableDetail1, &DetailPanel::Executing, this, &DetailPanel::Executing);
    }
    ucTableDetail1->show();
    ucTableDetail1->oraDatabase = oraDatabase;
    ucTableDetail1->oraSession = oraSession;
    ucTableDetail1->sessionWorker = sessionWorker;
    ucTableDetail1->username = username;
    ucTableDetail1->password = password;
    ucTableDetail1->servername = servername;
    ucTableDetail1->sUser = sUser;
    ucTableDetail1->sObject = sObject;
    ucTableDetail1->TabKey = key;
    ucTableDetail1->isSelectAnyTable = isSelectAnyTable;
    ucTableDetail1->DisTable();
}

void ucEditTable::ShowPartitionPanel()
{
    lbNotPart->setVisible(!m_partitioned);
    if (!m_partitioned) {
        if (ucPartInfo1)
            ucPartInfo1->hide();
        return;
    }
    if (!ucPartInfo1) {
        ucPartInfo1 = new ucPartInfo(frmDetails->widget(1));
        ucPartInfo1->setObjectName(QStringLiteral("ucPartInfo1"));
        // partition DDL commits the Data tab's pending rows: the user settles them first
        ucPartInfo1->beforeDdl = [this] { return !ucTableDetail1 || ucTableDetail1->SettleBeforeDdl(); };
        static_cast<QVBoxLayout*>(frmDetails->widget(1)->layout())->addWidget(ucPartInfo1, 1);
        if (ColorIndex >= 0)
            ColorThemes::ColorControls(ucPartInfo1->GetControls(), ColorIndex);
    }
    DescribePartitions(SelectedTabKey() == QLatin1String("Partitions") ? QStringLiteral("TABLE") : QStringLiteral("TABLESUB"),
                       m_form.txtOwner.text, m_form.txtTBName.tag.isEmpty() ? sObject : m_form.txtTBName.tag);
}

// ---------------------------------------------------------------------- lists and grid

std::optional<LookupCombo::Read> ucEditTable::Tablespaces()
{
    if (!oraDatabase)
        return std::nullopt;
    // a user without the DBA view lists the tablespaces open to them
    return LookupCombo::Read{&m_run.Worker(), oraDatabase,
                             {QStringLiteral("select tablespace_name from sys.dba_tablespaces order by 1"), {}},
                             {QStringLiteral("select tablespace_name from user_tablespaces order by 1"), {}}, {},
                             QStringLiteral("ORA-00942")};
}

void ucEditTable::DropDownTypes(int col)
{
    if (col != Row::Datatype)
        return;
    if (FlxGd->cmbEdit()->count() == 0) {
        for (const QString& type : Row::DataTypes())
            FlxGd->ComboxAddItem(type);
        FlxGd->ComboxSort();
    }
    FlxGd->ComboxSetText(FlxGd->TextMatrix(FlxGd->Row(), Row::Datatype));
}

void ucEditTable::ApplyTypeDefaults(int col)
{
    if (col != Row::Datatype || FlxGd->col() != Row::Datatype)
        return;
    const int r = FlxGd->Row();
    QString size, scale;
    Row::TypeDefaults(FlxGd->TextMatrix(r, Row::Datatype), size, scale);
    FlxGd->SetTextMatrix(r, Row::Size, size);
    FlxGd->SetTextMatrix(r, Row::Scale, scale);
}

void ucEditTable::AddColumn()
{
    const int at = FlxGd->rows() + 1;
    FlxGd->SetRows(at);
    FlxGd->SetRow(at);
    FlxGd->SetCol(Row::Name);
    FlxGd->EnsureVisible(at, 1);
    FlxGd->setFocus();
}

void ucEditTable::DeleteColumn()
{
    const int r = FlxGd->Row();
    if (r < 1 || r > FlxGd->rows())
        return;
    if (FlxGd->RowStatus(r) == Row::New)
        FlxGd->RemoveRow(r);
    else
        FlxGd->MarkDeleteRow(r);
    if (r + 1 <= FlxGd->rows())
        FlxGd->SetRow(r + 1);
    FlxGd->setFocus();
}

QVector<TableColumnRow> ucEditTable::ColumnRows() const
{
    QVector<Row> out;
    for (int r = 1; r <= FlxGd->rows(); ++r) {
        Row row;
        row.state = FlxGd->RowStatus(r);
        for (int c = Row::Name; c <= Row::Default; ++c) {
            row.text[c] = FlxGd->TextMatrix(r, c);
            row.loaded[c] = FlxGd->TextMatrixOrg(r, c);
        }
        out << row;
    }
    return out;
}

// ---------------------------------------------------------------------- script and Apply

AlterTableBuilder::Script ucEditTable::Build()
{
    // the logon's user as the session holds it: hosts need not fill the panel's user name
    const QString connected = oraDatabase ? oraDatabase->Connect() : username.toUpper();
    AlterTableBuilder::Script script = AlterTableBuilder::Build(m_form, ColumnRows(), connected);
    if (!script.refusal.isEmpty()) {
        Dialogs::Get().MsgBox(script.refusal, Mb::OKOnly, QString(), this);
        return script;
    }
    // the index editor's pending statements follow the table's
    m_tableStatements = int(script.statements.size());
    if (ucTableDetail1)
        for (const QString& s : ucTableDetail1->GetSQL().split(QStringLiteral(";\r\n")))
            if (!s.trimmed().isEmpty())
                script.statements << s.trimmed();
    return script;
}

ucEditTable::Pending ucEditTable::Split(const AlterTableBuilder::Script& script) const
{
    Pending p;
    bool tableText = false, apart = false;
    for (int i = 0; i < script.statements.size(); ++i) {
        const QString& s = script.statements[i];
        if (m_done.contains(s)) {
            p.note += QStringLiteral("-- done by the last Apply, left out: ") + s + QStringLiteral("\r\n");
            continue;
        }
        // one line break between the table's statements and the index editor's
        if (i >= m_tableStatements && tableText && !apart) {
            p.text += QStringLiteral("\r\n");
            apart = true;
        }
        tableText = tableText || i < m_tableStatements;
        p.statements << s;
        p.text += s + QStringLiteral(";\r\n");
    }
    return p;
}

QString ucEditTable::GetSQL()
{
    // what the next Apply would run, as Apply shows it
    const Pending p = Split(Build());
    return p.note + p.text;
}

void ucEditTable::Refresh()
{
    if (!m_running && !Busy())
        LoadTable(sUser, sObject);
}

void ucEditTable::Apply()
{
    if (!ReadyToApply(m_form.txtTBName.text, txtTBName, QStringLiteral("Please enter the table name!")))
        return;
    const BusyScope busy(*this);
    // the host may name another table while this runs: the reload is this one's
    const QString owner = m_form.txtOwner.text;
    const AlterTableBuilder::Script script = Build();
    if (!script.refusal.isEmpty())
        return;
    const Pending split = Split(script);
    const QStringList& pending = split.statements;
    // the Data tab's pending rows are asked about once the script is confirmed
    if (!ConfirmScript(split.note + split.text, split.text))
        return;
    const AlterScriptRunner::Result r = RunScript(pending, split.note);
    if (ucTableDetail1 && (r.Complete() || r.failedAt > 0))
        ucTableDetail1->DdlRan();
    // the index editor's statements that ran are its loaded state now, not changes to send again
    if (ucTableDetail1 && ucTableDetail1->ucIndex1) {
        const int ran = r.Complete() ? int(pending.size()) : qMax(0, r.failedAt);
        ucTableDetail1->ucIndex1->StatementsRan(pending.mid(0, ran));
    }
    const QString typed = m_form.txtTBName.text.trimmed();
    if (!r.Complete()) {
        for (int i = 0; i < r.failedAt; ++i)
            m_done.insert(pending[i]);
        // a rename that took effect: the table goes by its new name from now on
        if (!m_showPending && typed != m_form.txtTBName.tag && !script.statements.isEmpty()
            && m_done.contains(script.statements.first()))
            sObject = typed;
        Dialogs::Get().MsgBox(r.error, Mb::OKOnly, QString(), this);
        return;
    }
    if (m_showPending) {
        // the host has named another table meanwhile: that one is loaded when this ends
        Dialogs::Get().MsgBox(QStringLiteral("Command Success"), Mb::OKOnly, QString(), this);
        return;
    }
    const QString log = rTxtScript->Text();
    LoadTable(owner, typed);
    // the detail tab shown loads again too: a renamed index goes by its new name in its list
    if (frmDetails->currentIndex() == 4 && ucTableDetail1)
        ShowDetailPanel(SelectedTabKey());
    PrepareScriptPane();
    rTxtScript->SetText(log);
    ShowScriptPane(true);
    Dialogs::Get().MsgBox(QStringLiteral("Command Success"), Mb::OKOnly, QString(), this);
}
