#include "schema/ucIndex.h"

#include "common/Clipboard.h"
#include "common/ColorThemes.h"
#include "common/DialogOpeners.h"
#include "common/MainOptions.h"
#include "common/SqlNames.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/ucMyGrid.h"
#include "controls/shared/KeyedToolbar.h"
#include "objects/DdlScript.h"
#include "objects/DescribeOpener.h"
#include "objects/DetailPanelFactory.h"
#include "objects/KindTabStrip.h"
#include "ora/OraDatabase.h"
#include "schema/AlterScriptRunner.h"
#include "schema/ScriptPane.h"
#include "schema/IndexQueries.h"
#include "schema/ucPartInfo.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "platform/WorkerThread.h"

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

namespace {
struct Tab {
    const char* caption;
    const char* key;
    int panel;
    bool buttons; // Show SQL, Refresh and Apply offered
};
const Tab kTabs[] = {
    {"Column", "General", 0, true},         {"Partitions", "Partitions", 1, false}, {"Subpartitions", "Subpartitions", 1, false},
    {"Storage", "Storage", 2, true},        {"Options", "Options", 3, true},        {"Info/Stats", "Info/Stats", 5, false},
    {"Script", "Script", 5, false},
};

// The tablespace list asks the dictionary when it first drops down.
class TablespaceCombo : public QComboBox {
public:
    TablespaceCombo(std::function<void()> fill, QWidget* parent) : QComboBox(parent), m_fill(std::move(fill)) {}
    void showPopup() override
    {
        m_fill();
        QComboBox::showPopup();
    }

private:
    std::function<void()> m_fill;
};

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

void SetText(QComboBox* c, const QString& text)
{
    if (c->isEditable()) {
        c->setEditText(text);
        return;
    }
    const int at = c->findText(text);
    c->setCurrentIndex(at);
}
} // namespace

ucIndex::ucIndex(QWidget* parent) : AlterPanel(parent)
{
    QList<QPair<QString, QString>> tabs;
    for (const Tab& t : kTabs)
        tabs.append({QLatin1String(t.caption), QLatin1String(t.key)});
    QVBoxLayout* outer = BuildFrame(tabs, 6);
    BuildGeneral(frmDetails->widget(0));
    QVBoxLayout* partitions = BuildPartitionsPage();
    ucPartInfo1 = new ucPartInfo(frmDetails->widget(1));
    ucPartInfo1->hide();
    partitions->addWidget(ucPartInfo1, 1);
    BuildStorage(frmDetails->widget(2));
    BuildOptions(frmDetails->widget(3));
    BuildInformation(frmDetails->widget(5));
    BuildScriptPane();

    cmdCancel = BuildButtons(outer, QStringLiteral("cmdCancel"));
    connect(cmdRefresh, &QPushButton::clicked, this, &ucIndex::Refresh);
    connect(cmdCreate, &QPushButton::clicked, this, &ucIndex::Apply);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { emit CloseWin(); });

    ConnectFields();
    StartTabs();
    ResizeUserControl();
    OnTabClick();
}

ucIndex::~ucIndex() = default;

void ucIndex::Register()
{
    DetailPanelFactory::Register(1, [](QWidget* parent) { return new ucIndex(parent); });
}

// ----------------------------------------------------------------------------- the pages

void ucIndex::BuildGeneral(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    auto* head = new QGridLayout;
    txtTBName = new QLineEdit(page);
    txtTBName->setObjectName(QStringLiteral("txtTBName"));
    cmbOwner = List(page, "cmbOwner", {});
    cmbOwner->setEditable(true);
    cmbTablespace = new TablespaceCombo([this] { FillTablespaces(); }, page);
    cmbTablespace->setObjectName(QStringLiteral("cmbTablespace"));
    cmbTablespace->setEditable(true);
    head->addWidget(new QLabel(QStringLiteral("Name:"), page), 0, 0);
    head->addWidget(txtTBName, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("Schema:"), page), 1, 0);
    head->addWidget(cmbOwner, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("Tablespace:"), page), 2, 0);
    head->addWidget(cmbTablespace, 2, 1);
    head->setColumnStretch(1, 1);
    layout->addLayout(head);

    auto* frame = new QGroupBox(QStringLiteral(" Index on Table: "), page);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* inner = new QGridLayout(frame);
    cmbUser = List(frame, "cmbUser", {});
    cmbUser->setEditable(true);
    cmbUserTable = List(frame, "cmbUserTable", {});
    cmbUserTable->setEditable(true);
    cmdMore = new QToolButton(frame);
    cmdMore->setObjectName(QStringLiteral("cmdMore"));
    cmdMore->setText(QStringLiteral("..."));
    cmdMore->setToolTip(QStringLiteral("Describe the table"));
    inner->addWidget(new QLabel(QStringLiteral("Schema:"), frame), 0, 0);
    inner->addWidget(cmbUser, 0, 1, 1, 2);
    inner->addWidget(new QLabel(QStringLiteral("Table:"), frame), 1, 0);
    inner->addWidget(cmbUserTable, 1, 1);
    inner->addWidget(cmdMore, 1, 2);
    msFlexCols = new ucMyGrid(frame);
    msFlexCols->setObjectName(QStringLiteral("msFlexCols"));
    msFlexCols->SetCols(2);
    msFlexCols->SetRows(0);
    msFlexCols->SetStretchLastColumnToFit(true);
    msFlexCols->SetAllowRowSort(true);
    msFlexCols->SetTextMatrix(0, 1, QStringLiteral("Name"));
    msFlexCols->SetTextMatrix(0, 2, QStringLiteral("Datatype"));
    inner->addWidget(msFlexCols, 2, 0, 1, 3);
    auto* kinds = new QHBoxLayout;
    chkUnique = new QCheckBox(QStringLiteral("Unique"), frame);
    chkBitmap = new QCheckBox(QStringLiteral("Bitmap"), frame);
    chkReverse = new QCheckBox(QStringLiteral("Reverse"), frame);
    chkUnsorted = new QCheckBox(QStringLiteral("Unsorted"), frame);
    chkUnique->setObjectName(QStringLiteral("chkUnique"));
    chkBitmap->setObjectName(QStringLiteral("chkBitmap"));
    chkReverse->setObjectName(QStringLiteral("chkReverse"));
    chkUnsorted->setObjectName(QStringLiteral("chkUnsorted"));
    for (QCheckBox* c : {chkUnique, chkBitmap, chkReverse, chkUnsorted})
        kinds->addWidget(c);
    kinds->addStretch(1);
    inner->addLayout(kinds, 3, 0, 1, 3);
    inner->setColumnStretch(1, 1);
    inner->setRowStretch(2, 1);
    layout->addWidget(frame, 1);
    connect(cmdMore, &QToolButton::clicked, this, &ucIndex::DescribeTable);
}

void ucIndex::BuildStorage(QWidget* page)
{
    auto* layout = new QGridLayout(page);
    const QStringList units{QStringLiteral("Bytes"), QStringLiteral("KBytes"), QStringLiteral("MBytes")};
    auto* extents = new QGroupBox(QStringLiteral(" Extents "), page);
    auto* e = new QGridLayout(extents);
    txtINITIAL = Field(extents, "txtINITIAL");
    cmbInit = List(extents, "cmbInit", units);
    txtNEXT = Field(extents, "txtNEXT");
    cmbNext = List(extents, "cmbNext", units);
    txtMINEXTENTS = Field(extents, "txtMINEXTENTS");
    txtMAXEXTENTS = Field(extents, "txtMAXEXTENTS");
    chkUnlimited = new QCheckBox(QStringLiteral("Unlimited"), extents);
    chkUnlimited->setObjectName(QStringLiteral("chkUnlimited"));
    txtPCTINCREASE = Field(extents, "txtPCTINCREASE");
    e->addWidget(new QLabel(QStringLiteral("Initial Size:"), extents), 0, 0);
    e->addWidget(txtINITIAL, 0, 1);
    e->addWidget(cmbInit, 0, 2);
    e->addWidget(new QLabel(QStringLiteral("Next Size:"), extents), 1, 0);
    e->addWidget(txtNEXT, 1, 1);
    e->addWidget(cmbNext, 1, 2);
    e->addWidget(new QLabel(QStringLiteral("Min Extents:"), extents), 2, 0);
    e->addWidget(txtMINEXTENTS, 2, 1);
    e->addWidget(new QLabel(QStringLiteral("Max Extents:"), extents), 3, 0);
    e->addWidget(txtMAXEXTENTS, 3, 1);
    e->addWidget(chkUnlimited, 3, 2);
    e->addWidget(new QLabel(QStringLiteral("Pct Increase:"), extents), 4, 0);
    e->addWidget(txtPCTINCREASE, 4, 1);
    e->setColumnStretch(3, 1);

    const auto pair = [page](const char* title, const char* first, QLineEdit*& a, const char* aName, const char* second, QLineEdit*& b,
                             const char* bName) {
        auto* g = new QGroupBox(QLatin1String(title), page);
        auto* l = new QGridLayout(g);
        a = Field(g, aName);
        b = Field(g, bName);
        l->addWidget(new QLabel(QLatin1String(first), g), 0, 0);
        l->addWidget(a, 0, 1);
        l->addWidget(new QLabel(QLatin1String(second), g), 1, 0);
        l->addWidget(b, 1, 1);
        l->setColumnStretch(2, 1);
        return g;
    };
    QGroupBox* space = pair(" Space Usage ", "Pct Free:", txtPCTFREE, "txtPCTFREE", "Pct Used:", txtPCTUSED, "txtPCTUSED");
    QGroupBox* trans = pair(" Number of Transactions ", "Initial:", txtINITRANS, "txtINITRANS", "Maximum:", txtMAXTRANS, "txtMAXTRANS");
    QGroupBox* lists = pair(" Free Lists ", "Free Lists:", txtFREELISTS, "txtFREELISTS", "Free List Groups:", txtFREELISTGROUPS,
                            "txtFREELISTGROUPS");
    auto* pool = new QGroupBox(QStringLiteral(" Buffer Pool "), page);
    auto* p = new QHBoxLayout(pool);
    cmbBuffer = List(pool, "cmbBuffer", {QStringLiteral("DEFAULT"), QStringLiteral("KEEP"), QStringLiteral("RECYCLE")});
    p->addWidget(cmbBuffer);
    p->addStretch(1);
    layout->addWidget(extents, 0, 0, 2, 1);
    layout->addWidget(space, 0, 1);
    layout->addWidget(trans, 1, 1);
    layout->addWidget(lists, 2, 0);
    layout->addWidget(pool, 2, 1);
    layout->setRowStretch(3, 1);
}

void ucIndex::BuildOptions(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    auto* logging = new QGroupBox(QStringLiteral(" Logging Option "), page);
    auto* l = new QVBoxLayout(logging);
    chkLogging = new QCheckBox(QStringLiteral("LOGGING - Redo logs are generated . Updates are slower but recoverable"), logging);
    chkNoLogging = new QCheckBox(QStringLiteral("NOLOGGING - No redo logs are generated. Update are faster but not recoverable"), logging);
    chkLogging->setObjectName(QStringLiteral("chkLogging"));
    chkNoLogging->setObjectName(QStringLiteral("chkNoLogging"));
    l->addWidget(chkLogging);
    l->addWidget(chkNoLogging);
    auto* parallel = new QGroupBox(QStringLiteral(" Parallel Option "), page);
    auto* pl = new QVBoxLayout(parallel);
    chkParallel = new QCheckBox(QStringLiteral("Parallel"), parallel);
    chkParallel->setObjectName(QStringLiteral("chkParallel"));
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
    pl->addWidget(degree);
    layout->addWidget(logging);
    layout->addWidget(parallel);
    layout->addStretch(1);
}

void ucIndex::BuildInformation(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Twips::ToPixelsY(20));
    tbSubBar = new KeyedToolbar(page);
    tbSubBar->setObjectName(QStringLiteral("tbSubBar"));
    for (const auto& [key, image, tip] : {std::tuple{"prop", "PROP", "Edit Script Options"}, std::tuple{"copy", "COPY", "Copy All Text"}}) {
        QToolButton* b = tbSubBar->AddButton(QLatin1String(key), QIcon(), QLatin1String(tip));
        b->setProperty("Description", QLatin1String(image));
    }
    connect(tbSubBar, &KeyedToolbar::ButtonClick, this, [this](const QString& key) {
        if (key == QLatin1String("copy"))
            CopyTextToClipboard(rtbFrame->Text());
        else if (key == QLatin1String("prop"))
            DialogOpeners::Open(QStringLiteral("frmScriptOption"), DialogRequest());
    });
    msFlexFrame = new ucMyGrid(page);
    msFlexFrame->setObjectName(QStringLiteral("msFlexFrame"));
    msFlexFrame->SetStretchLastColumnToFit(true);
    rtbFrame = new rtCM(page);
    rtbFrame->setObjectName(QStringLiteral("rtbFrame"));
    rtbFrame->SetLocked(true);
    layout->addWidget(tbSubBar);
    layout->addWidget(msFlexFrame, 1);
    layout->addWidget(rtbFrame, 1);
}

// ------------------------------------------------------------------------- fields and form

void ucIndex::ConnectFields()
{
    PhysicalAttributes& a = m_form.attributes;
    m_texts = {{txtPCTFREE, &a.txtPCTFREE},       {txtPCTUSED, &a.txtPCTUSED},         {txtINITRANS, &a.txtINITRANS},
               {txtMAXTRANS, &a.txtMAXTRANS},     {txtINITIAL, &a.txtINITIAL},         {txtNEXT, &a.txtNEXT},
               {txtMINEXTENTS, &a.txtMINEXTENTS}, {txtMAXEXTENTS, &a.txtMAXEXTENTS},   {txtPCTINCREASE, &a.txtPCTINCREASE},
               {txtFREELISTS, &a.txtFREELISTS},   {txtFREELISTGROUPS, &a.txtFREELISTGROUPS}};
    for (auto it = m_texts.begin(); it != m_texts.end(); ++it) {
        LoadedField* f = it.value();
        connect(it.key(), &QLineEdit::textChanged, this, [f](const QString& t) { f->text = t; });
    }
    connect(txtTBName, &QLineEdit::textChanged, this, [this](const QString& t) { m_form.txtTBName.text = t; });
    // the name as the dictionary keeps an unquoted one
    connect(txtTBName, &QLineEdit::editingFinished, this, [this] { txtTBName->setText(txtTBName->text().toUpper()); });
    connect(cmbOwner, &QComboBox::editTextChanged, this, [this](const QString& t) { m_form.cmbOwner.text = t; });
    connect(cmbTablespace, &QComboBox::editTextChanged, this, [this](const QString& t) { m_form.cmbTablespace.text = t; });
    connect(cmbInit, &QComboBox::currentTextChanged, this, [this](const QString& t) { m_form.attributes.cmbInit.text = t; });
    connect(cmbNext, &QComboBox::currentTextChanged, this, [this](const QString& t) { m_form.attributes.cmbNext.text = t; });
    connect(cmbBuffer, &QComboBox::currentTextChanged, this, [this](const QString& t) { m_form.attributes.cmbBuffer.text = t; });
    const auto click = [this](QAbstractButton* b, void (IndexForm::*rule)(bool)) {
        connect(b, &QAbstractButton::clicked, this, [this, rule](bool on) {
            (m_form.*rule)(on);
            ShowForm();
        });
    };
    click(chkLogging, &IndexForm::ClickLogging);
    click(chkNoLogging, &IndexForm::ClickNoLogging);
    click(chkParallel, &IndexForm::ClickParallel);
    click(chkUnlimited, &IndexForm::ClickUnlimited);
    click(chkReverse, &IndexForm::ClickReverse);
    click(chkUnsorted, &IndexForm::ClickUnsorted);
    connect(chkUnique, &QAbstractButton::clicked, this, [this](bool on) { m_form.chkUnique.checked = on; });
    connect(chkBitmap, &QAbstractButton::clicked, this, [this](bool on) { m_form.chkBitmap.checked = on; });
    connect(optPallDefault, &QAbstractButton::clicked, this, [this] {
        m_form.ChooseDefault();
        ShowForm();
    });
    connect(optPallValue, &QAbstractButton::clicked, this, [this] {
        m_form.ChooseValue();
        ShowForm();
    });
    connect(txtPallValue, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_form.SetDegreeText(t);
        ShowForm();
    });
}

void ucIndex::ShowForm()
{
    const QList<QObject*> fields{txtTBName, cmbOwner, cmbTablespace, cmbUser, cmbUserTable, chkUnique, chkBitmap, chkReverse,
                                 chkUnsorted, cmbInit, cmbNext, cmbBuffer, chkUnlimited, chkLogging, chkNoLogging, chkParallel,
                                 optPallDefault, optPallValue, txtPallValue};
    std::vector<std::unique_ptr<QSignalBlocker>> blocked;
    for (QObject* o : fields)
        blocked.push_back(std::make_unique<QSignalBlocker>(o));
    for (auto it = m_texts.begin(); it != m_texts.end(); ++it) {
        const QSignalBlocker b(it.key());
        if (it.key()->text() != it.value()->text)
            it.key()->setText(it.value()->text);
        it.key()->setEnabled(it.value()->enabled);
    }
    const IndexForm& f = m_form;
    if (txtTBName->text() != f.txtTBName.text)
        txtTBName->setText(f.txtTBName.text);
    const auto combo = [](QComboBox* c, const LoadedField& field) {
        SetText(c, field.text);
        c->setEnabled(field.enabled);
    };
    combo(cmbOwner, f.cmbOwner);
    combo(cmbTablespace, f.cmbTablespace);
    combo(cmbUser, f.cmbUser);
    combo(cmbUserTable, f.cmbUserTable);
    combo(cmbInit, f.attributes.cmbInit);
    combo(cmbNext, f.attributes.cmbNext);
    combo(cmbBuffer, f.attributes.cmbBuffer);
    ShowCheck(chkUnique, f.chkUnique);
    ShowCheck(chkBitmap, f.chkBitmap);
    ShowCheck(chkReverse, f.chkReverse);
    ShowCheck(chkUnsorted, f.chkUnsorted);
    ShowCheck(chkUnlimited, f.attributes.chkUnlimited);
    ShowCheck(chkLogging, f.attributes.chkLogging);
    ShowCheck(chkNoLogging, f.attributes.chkNoLogging);
    ShowParallel(f, chkParallel, optPallDefault, optPallValue, txtPallValue);
}

// ----------------------------------------------------------------------- the host's calls

void ucIndex::InitTab(int&)
{
    for (const QString& key : {QStringLiteral("prop"), QStringLiteral("copy")})
        if (QToolButton* b = tbSubBar->Button(key))
            b->setIcon(IconRegistry::Instance().Icon(QStringLiteral("ilucView"), b->property("Description").toString()));
}

void ucIndex::InitObject()
{
    m_form.InitObject(sUser);
    ShowForm();
}

void ucIndex::DisObject()
{
    if (DeferShow())
        return;
    const BusyScope busy(*this);
    LoadIndex(sUser, sObject);
    RefreshTab();
}

void ucIndex::Reset()
{
    lvObj = nullptr;
    oraDatabase.reset();
    oraSession.reset();
}

void ucIndex::LoadIndex(const QString& owner, const QString& name)
{
    WaitCursor wait;
    const BusyScope busy(*this);
    ShowScriptPane(false);
    sUser = owner;
    sObject = name;
    m_form.txtTBName.text = name;
    m_form.txtTBName.KeepText();
    m_form.cmbOwner.text = owner;
    LoadIndexDefinition();
}

void ucIndex::LoadIndexDefinition()
{
    if (oraDatabase)
        oraDatabase->LastServerErrReset();
    const QString owner = m_form.cmbOwner.text;
    const QString name = m_form.txtTBName.text;
    // A query that fails or finds nothing gives empty values: the index shows empty.
    const PanelFetch type = m_run.Fetch(IndexQueries::IndexType(owner, name));
    const bool functionBased = type.rows.value(0).value(0).contains(QLatin1String("FUNCTION-BASED"));
    FillColumns(m_run.Fetch(IndexQueries::Columns(owner, name, functionBased)), functionBased);
    const PanelFetch part = m_run.Fetch(IndexQueries::Partitioning(owner, name));
    m_partitioned = part.ok && !part.rows.isEmpty();
    const PanelFetch definition = m_run.Fetch(IndexQueries::Definition(owner, name));
    QHash<QString, QString> row;
    if (definition.ok && !definition.rows.isEmpty())
        for (int c = 0; c < definition.fields.size(); ++c)
            row.insert(definition.fields[c], definition.rows[0].value(c));
    m_form.Load(row);
    ShowForm();
}

void ucIndex::FillColumns(const PanelFetch& f, bool functionBased)
{
    msFlexCols->SetRedraw(false);
    msFlexCols->SetTextMatrix(0, 1, functionBased ? QStringLiteral("Expression") : QStringLiteral("Name"));
    msFlexCols->SetTextMatrix(0, 2, functionBased ? QString() : QStringLiteral("Datatype"));
    msFlexCols->SetRows(0);
    for (const QStringList& r : f.rows) {
        const int at = msFlexCols->rows() + 1;
        msFlexCols->SetRows(at);
        msFlexCols->SetTextMatrix(at, 1, r.value(0));
        msFlexCols->SetTextMatrix(at, 2, r.value(1));
    }
    // fitted to the texts; before the grid is laid out its own half width would cut them
    msFlexCols->AutosizeCols(100, -1, -1, qMax(msFlexCols->width() / 2, Twips::ToPixelsX(4000)));
    msFlexCols->SetRedraw(true);
}

void ucIndex::Clear()
{
    for (LoadedField* f : {&m_form.txtTBName, &m_form.cmbOwner, &m_form.cmbTablespace, &m_form.cmbUser, &m_form.cmbUserTable})
        f->text.clear();
    for (LoadedField* f : {&m_form.chkUnique, &m_form.chkBitmap, &m_form.chkReverse, &m_form.chkUnsorted})
        f->checked = false;
    ShowForm();
    msFlexCols->Clear(false);
}

void ucIndex::ResizeUserControl()
{
    const bool buttons = !gHideButton;
    cmdShowSQL->setVisible(buttons);
    cmdRefresh->setVisible(buttons);
    cmdCreate->setVisible(buttons);
    cmdCancel->setVisible(buttons && isPopUp);
    ArrangeInfoPanel();
}

// ------------------------------------------------------------------------------ the tabs

void ucIndex::SetButtons()
{
    const QString key = SelectedTabKey();
    bool offered = false;
    for (const Tab& t : kTabs)
        if (key == QLatin1String(t.key))
            offered = t.buttons;
    EnableButtons(offered, cmdCancel);
}

void ucIndex::RefreshTab()
{
    const QString key = SelectedTabKey();
    SetButtons();
    for (const Tab& t : kTabs)
        if (key == QLatin1String(t.key))
            frmDetails->setCurrentIndex(t.panel);
    if (key == QLatin1String("Partitions") || key == QLatin1String("Subpartitions")) {
        ShowPartitionPanel();
    } else if (key == QLatin1String("Info/Stats") || key == QLatin1String("Script")) {
        ArrangeInfoPanel();
        DisIndex();
    }
}

void ucIndex::ShowPartitionPanel()
{
    // The index's partitions are the partition panel's to list; an index without them says so.
    lbNotPart->setVisible(!m_partitioned);
    ucPartInfo1->setVisible(m_partitioned);
    if (!m_partitioned)
        return;
    DescribePartitions(SelectedTabKey() == QLatin1String("Partitions") ? QStringLiteral("INDEX") : QStringLiteral("INDEXSUB"),
                       m_form.cmbOwner.text, m_form.txtTBName.tag.isEmpty() ? sObject : m_form.txtTBName.tag);
}

void ucIndex::ArrangeInfoPanel()
{
    const bool script = SelectedTabKey() == QLatin1String("Script");
    tbSubBar->setVisible(script);
    tbSubBar->SetButtonVisible(QStringLiteral("prop"), DialogOpeners::Has(QStringLiteral("frmScriptOption")));
    tbSubBar->SetButtonVisible(QStringLiteral("copy"), true);
    msFlexFrame->setVisible(!script);
    rtbFrame->setVisible(script);
}

// ------------------------------------------------------------------------ the info pages

void ucIndex::DisIndex()
{
    if (!oraDatabase)
        return;
    const QString key = SelectedTabKey();
    if (key == QLatin1String("Info/Stats")) {
        // quiet, as the Script page's queries: the host shows no busy state for the page
        const PanelFetch f = PanelFetch::Run(m_run.Worker(), oraDatabase, IndexQueries::Info(sUser, sObject));
        PanelRunner::FillRecordGrid(msFlexFrame, f);
        if (!f.ok)
            Dialogs::Get().MsgBox(f.error, Mb::OKOnly, QString(), this);
    } else if (key == QLatin1String("Script")) {
        GenerateIndexScript();
    }
}

void ucIndex::GenerateIndexScript()
{
    // Quietly on the session's worker: the host shows no busy state for the page's queries.
    QString names;
    emit CheckMultiSelect(&names, 0);
    if (names.isEmpty())
        names = sObject;
    rtbFrame->SetText(DdlScript::RunQuietly(m_run.Worker(), oraDatabase, sUser, names, QStringLiteral("INDEX"),
                                            QStringLiteral(" -- Script is not supported in this version. --")));
}

// ---------------------------------------------------------------------- lists and fields

void ucIndex::FillTablespaces()
{
    if (cmbTablespace->count() > 1 || !oraDatabase)
        return;
    const QString shown = cmbTablespace->currentText();
    const PanelFetch f = m_run.Fetch({IndexQueries::Tablespaces(), {}});
    // Filling the list is no choice: the first row an empty list takes would otherwise reach
    // the form as a tablespace move. The list's row follows the shown text, or none.
    const QSignalBlocker b(cmbTablespace);
    for (const QStringList& r : f.rows)
        cmbTablespace->addItem(r.value(0));
    cmbTablespace->setCurrentIndex(cmbTablespace->findText(shown));
    cmbTablespace->setEditText(shown);
}

void ucIndex::DescribeTable()
{
    const DialogRequest r = DescribeOpener::Connection(oraSession, oraDatabase, servername, username, password, ColorIndex,
                                                       isSelectAnyTable);
    // the dictionary's names: quoted, a mixed-case table keeps its case in the look-up
    DescribeOpener::DescribeObjectByName(
        r, QString(), 1, QuoteIfNotPlain(cmbUser->currentText()) + u'.' + QuoteIfNotPlain(cmbUserTable->currentText()), this);
}

// ---------------------------------------------------------------------- script and Apply

AlterIndexBuilder::Script ucIndex::BuildQuietly() const
{
    // the logon's user as the session holds it: hosts need not fill the panel's user name
    const QString connected = oraDatabase ? oraDatabase->Connect() : username.isEmpty() ? sUser : username.toUpper();
    return AlterIndexBuilder::Build(m_form, connected, gHideButton);
}

AlterIndexBuilder::Script ucIndex::Build()
{
    AlterIndexBuilder::Script script = BuildQuietly();
    if (!script.refusal.isEmpty())
        Dialogs::Get().MsgBox(script.refusal, Mb::OKOnly, QString(), this);
    return script;
}

QString ucIndex::GetSQL()
{
    return Build().Text();
}

void ucIndex::Refresh()
{
    if (!m_running && !Busy())
        LoadIndex(m_form.cmbOwner.text, m_form.txtTBName.text);
}

void ucIndex::Apply()
{
    if (!ReadyToApply(m_form.txtTBName.text, txtTBName, QStringLiteral("Please enter the index name!")))
        return;
    const BusyScope busy(*this);
    const AlterIndexBuilder::Script script = Build();
    const QString text = script.Text();
    if (!ConfirmScript(text, text))
        return;
    QStringList statements;
    for (const AlterIndexBuilder::Statement& s : script.statements)
        statements << s.text;
    const AlterScriptRunner::Result r = RunScript(statements);
    // What took effect is out of the next Apply, whether or not the rest ran.
    const int done = r.Complete() ? int(script.statements.size()) : r.failedAt;
    for (int i = 0; i < done; ++i)
        m_form.Applied(script.statements[i].part);
    if (!r.Complete()) {
        // a rename that took effect: the index goes by its new name from now on, unless the
        // host has named another meanwhile
        if (!m_showPending)
            sObject = m_form.txtTBName.tag;
        ShowForm();
        Dialogs::Get().MsgBox(r.error, Mb::OKOnly, QString(), this);
        return;
    }
    ReloadApplied();
    ShowScriptPane(true);
    Dialogs::Get().MsgBox(QStringLiteral("Command Success"), Mb::OKOnly, QString(), this);
}

void ucIndex::ReloadApplied()
{
    // the index as it is now, its name perhaps new
    const QString renamed = m_form.txtTBName.text.trimmed();
    if (!m_showPending)
        sObject = renamed;
    m_form.txtTBName.text = renamed;
    m_form.txtTBName.KeepText();
    LoadIndexDefinition();
}

void ucIndex::StatementsRan(const QStringList& ran)
{
    const AlterIndexBuilder::Script script = BuildQuietly();
    int done = 0;
    for (const AlterIndexBuilder::Statement& s : script.statements)
        if (ran.contains(s.text.trimmed())) {
            m_form.Applied(s.part);
            ++done;
        }
    if (done == 0)
        return;
    if (done == script.statements.size()) {
        ReloadApplied();
        return;
    }
    if (!m_showPending)
        sObject = m_form.txtTBName.tag;
    ShowForm();
}
