#include "schema/ucMViewLog.h"

#include "common/ColorThemes.h"
#include "common/DialogOpeners.h"
#include "common/TextTrim.h"
#include "common/Versions.h"
#include "objects/DescribeOpener.h"
#include "objects/DetailPanelFactory.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "schema/ConstraintBuilder.h"
#include "schema/LookupCombo.h"
#include "schema/MViewQueries.h"
#include "schema/ucGenScript.h"
#include "schema/ucStorageOpt.h"
#include "schema/ucStoragePara.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kLogDefault = QString::fromLatin1(MViewDesign::kDefault);




// A box set as loaded: a change runs the click rule as a user's click would.
void LogSetLoaded(QCheckBox* box, bool checked)
{
    if (box->isChecked() != checked)
        box->click();
}
} // namespace

ucMViewLog::ucMViewLog(QWidget* parent) : MViewPanelFrame(parent)
{
    setObjectName(QStringLiteral("ucMViewLog1"));
    QWidget* general = AddPage(QStringLiteral("General"), QStringLiteral("General"));
    auto* g = new QGridLayout(general);
    cmbUserTable = NewCombo(general, "cmbUserTable");
    cmdContainer = new QToolButton(general);
    cmdContainer->setObjectName(QStringLiteral("cmdContainer"));
    cmdContainer->setText(QStringLiteral("..."));
    cmdContainer->setToolTip(QStringLiteral("Open Log Table"));
    cmdContainer->hide();
    cmbOwner = NewCombo(general, "cmbOwner");
    cmbTablespace = NewCombo(general, "cmbTablespace");
    g->addWidget(new QLabel(QStringLiteral("Name:"), general), 0, 0);
    g->addWidget(cmbUserTable, 0, 1);
    g->addWidget(cmdContainer, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Schema:"), general), 1, 0);
    g->addWidget(cmbOwner, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Tablespace:"), general), 2, 0);
    g->addWidget(cmbTablespace, 2, 1);

    Frame1 = new QGroupBox(QStringLiteral(" Refresh Type "), general);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* f1 = new QHBoxLayout(Frame1);
    chkRowID = NewBox(Frame1, "chkRowID", "Row ID");
    chkPrimaryKey = NewBox(Frame1, "chkPrimaryKey", "Primary Key");
    f1->addWidget(chkRowID);
    f1->addWidget(chkPrimaryKey);
    f1->addStretch(1);
    g->addWidget(Frame1, 3, 0, 1, 3);
    chkNewValues = NewBox(general, "chkNewValues", "Include New Values");
    chkSequence = NewBox(general, "chkSequence", "With Sequence Values");
    g->addWidget(chkNewValues, 4, 0, 1, 3);
    g->addWidget(chkSequence, 5, 0, 1, 3);

    fmColumn = new QGroupBox(QStringLiteral(" Filter Columns "), general);
    fmColumn->setObjectName(QStringLiteral("fmColumn"));
    auto* fc = new QGridLayout(fmColumn);
    lsAvailable = new QListWidget(fmColumn);
    lsAvailable->setObjectName(QStringLiteral("lsAvailable"));
    lsFilter = new QListWidget(fmColumn);
    lsFilter->setObjectName(QStringLiteral("lsFilter"));
    for (QListWidget* l : {lsAvailable, lsFilter})
        l->setSelectionMode(QAbstractItemView::MultiSelection);
    cmdAdd = new QPushButton(QStringLiteral(">>"), fmColumn);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdRemove = new QPushButton(QStringLiteral("<<"), fmColumn);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    auto* moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(cmdAdd);
    moves->addWidget(cmdRemove);
    moves->addStretch(1);
    fc->addWidget(new QLabel(QStringLiteral("Available Columns:"), fmColumn), 0, 0);
    fc->addWidget(new QLabel(QStringLiteral("Filter Columns:"), fmColumn), 0, 2);
    fc->addWidget(lsAvailable, 1, 0);
    fc->addLayout(moves, 1, 1);
    fc->addWidget(lsFilter, 1, 2);
    g->addWidget(fmColumn, 6, 0, 1, 3);
    g->setRowStretch(6, 1);
    g->setColumnStretch(1, 1);

    QWidget* storage = AddPage(QStringLiteral("Storage"), QStringLiteral("Storage"));
    auto* sl = new QVBoxLayout(storage);
    ucSP = new ucStoragePara(storage);
    ucSP->setObjectName(QStringLiteral("ucSP"));
    sl->addWidget(ucSP);
    sl->addStretch(1);
    QWidget* options = AddPage(QStringLiteral("Options"), QStringLiteral("Options"));
    auto* ol = new QVBoxLayout(options);
    ucStorageOpt1 = new ucStorageOpt(options);
    ucStorageOpt1->setObjectName(QStringLiteral("ucStorageOpt1"));
    ol->addWidget(ucStorageOpt1);
    ol->addStretch(1);

    cmbOwner->SetReader(ListOf([] { return MViewQueries::Users(); }));
    cmbUserTable->SetReader(ListOf([this] {
        return MViewQueries::LogMasters(GetRDBMSMajorVersion(oraDatabase), ConstraintBuilder::Written(LookupCombo::NameIn(cmbOwner)));
    }));
    cmbTablespace->SetReader(ListOf([] { return MViewQueries::Tablespaces(); }, kLogDefault));
    connect(cmbOwner, &QComboBox::activated, this, &ucMViewLog::PickSchema);
    connect(cmbOwner->lineEdit(), &QLineEdit::returnPressed, this, &ucMViewLog::PickSchema);
    connect(cmbUserTable, &QComboBox::activated, this, &ucMViewLog::PickTable);
    connect(cmbUserTable->lineEdit(), &QLineEdit::returnPressed, this, &ucMViewLog::PickTable);
    // one of the two is always recorded
    connect(chkPrimaryKey, &QCheckBox::clicked, this, [this](bool on) {
        if (!on && !chkRowID->isChecked())
            chkRowID->setChecked(true);
    });
    connect(chkRowID, &QCheckBox::clicked, this, [this](bool on) {
        if (!on && !chkPrimaryKey->isChecked())
            chkPrimaryKey->setChecked(true);
    });
    connect(cmdAdd, &QPushButton::clicked, this, &ucMViewLog::AddSelectedColumns);
    connect(cmdRemove, &QPushButton::clicked, this, &ucMViewLog::RemoveSelectedColumns);
    connect(lsAvailable, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // the double click's first press toggled the entry off again
        item->setSelected(true);
        AddSelectedColumns();
    });
    connect(lsFilter, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        item->setSelected(true);
        RemoveSelectedColumns();
    });
    connect(cmdContainer, &QToolButton::clicked, this, &ucMViewLog::DescribeContainer);
    InitControl(nullptr, QString());
}

ucMViewLog::~ucMViewLog() = default;

void ucMViewLog::Register()
{
    DetailPanelFactory::Register(11, [](QWidget* parent) { return new ucMViewLog(parent); });
    DetailPanelFactory::RegisterNamed(QStringLiteral("Trelvic.ucMViewLog"), [](QWidget* parent) { return new ucMViewLog(parent); });
}

void ucMViewLog::InitControl(const OraDatabasePtr& database, const QString& schema)
{
    for (LookupCombo* c : {cmbUserTable, cmbOwner, cmbTablespace}) {
        const QSignalBlocker b(c);
        c->ClearList();
    }
    SetComboText(cmbUserTable, QString());
    SetComboText(cmbOwner, schema);
    SetComboText(cmbTablespace, kLogDefault);
    lsAvailable->clear();
    lsFilter->clear();
    for (QCheckBox* b : {chkRowID, chkPrimaryKey, chkSequence, chkNewValues})
        b->setChecked(false);
    ucSP->InitControl();
    ucStorageOpt1->InitControl();
    oraDatabase = database;
}

// ------------------------------------------------------------------- choosing the master

void ucMViewLog::PickSchema()
{
    if (isEdit())
        return;
    {
        const QSignalBlocker b(cmbUserTable);
        cmbUserTable->ClearList();
        cmbUserTable->setEditText(QString());
    }
    lsAvailable->clear();
    lsFilter->clear();
}

void ucMViewLog::PickTable()
{
    if (isEdit() || cmbUserTable->currentText().trimmed().isEmpty())
        return;
    LoadAvailableColumns();
    CheckPrimaryKey();
}

void ucMViewLog::LoadAvailableColumns()
{
    lsAvailable->clear();
    if (!isEdit())
        lsFilter->clear();
    if (cmbOwner->currentText().isEmpty() || cmbUserTable->currentText().isEmpty())
        return;
    WaitCursor wait;
    const MViewLogDesign d = Design();
    const std::optional<PanelFetch> f = Fetched(MViewQueries::AvailableColumns(
        ConstraintBuilder::Written(d.schema), ConstraintBuilder::Written(d.table), isEdit(), sLogTable));
    if (!f)
        return;
    for (const QStringList& r : f->rows)
        lsAvailable->addItem(r.value(0));
}

void ucMViewLog::CheckPrimaryKey()
{
    WaitCursor wait;
    const MViewLogDesign d = Design();
    const std::optional<PanelFetch> f
        = Fetched(MViewQueries::PrimaryKey(ConstraintBuilder::Written(d.schema), ConstraintBuilder::Written(d.table)));
    if (!f)
        return;
    const bool key = !f->rows.isEmpty();
    chkPrimaryKey->setChecked(key);
    chkRowID->setChecked(!key);
}

// ------------------------------------------------------------------------------ columns

QStringList ucMViewLog::Entries(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void ucMViewLog::Move(QListWidget* from, QListWidget* to)
{
    QVector<int> selected;
    for (int i = 0; i < from->count(); ++i)
        if (from->item(i)->isSelected())
            selected << i;
    QStringList source = Entries(from), target = Entries(to);
    MViewLogBuilder::MoveSelected(source, target, selected);
    from->clear();
    from->addItems(source);
    to->clear();
    to->addItems(target);
}

void ucMViewLog::AddSelectedColumns()
{
    Move(lsAvailable, lsFilter);
}

void ucMViewLog::RemoveSelectedColumns()
{
    Move(lsFilter, lsAvailable);
}

// ------------------------------------------------------------------------- the statement

MViewLogDesign ucMViewLog::Design() const
{
    MViewLogDesign d;
    if (isEdit()) {
        d.schema = {cmbOwner->currentText(), true};
        d.table = {cmbUserTable->currentText(), true};
    } else {
        d.schema = LookupCombo::NameIn(cmbOwner);
        d.table = LookupCombo::NameIn(cmbUserTable);
    }
    d.tablespace = LookupCombo::NameIn(cmbTablespace);
    d.storage = ucSP->GetSQL(!isEdit());
    d.options = ucStorageOpt1->GetSQL(!isEdit());
    d.rowId = chkRowID->isChecked();
    d.primaryKey = chkPrimaryKey->isChecked();
    d.sequence = chkSequence->isChecked();
    d.newValues = chkNewValues->isChecked();
    d.filterColumns = Entries(lsFilter);
    return d;
}

bool ucMViewLog::ReadyToCreate()
{
    if (isEdit())
        return true;
    if (cmbUserTable->currentText().isEmpty()) {
        MsgBox(QStringLiteral("Please enter table name."));
        cmbUserTable->setFocus();
        return false;
    }
    if (cmbOwner->currentText().isEmpty()) {
        MsgBox(QStringLiteral("Please enter schema name."));
        cmbOwner->setFocus();
        return false;
    }
    return true;
}

MViewPanelFrame::Script ucMViewLog::BuildScript()
{
    if (!ReadyToCreate())
        return {};
    const MViewLogDesign d = Design();
    if (const QString refusal = MViewLogBuilder::Refusal(d); !refusal.isEmpty()) {
        MsgBox(refusal);
        return {};
    }
    const QString text = isEdit() ? MViewLogBuilder::AlterText(d, m_loaded) : MViewLogBuilder::CreateText(d);
    if (text.isEmpty())
        return {};
    return {text, {PanelQuery{RTrimAll(text), {}}}};
}

// ---------------------------------------------------------------------- describe mode

void ucMViewLog::InitTab(int&)
{
    EnterDetailMode();
    cmdContainer->show();
    for (QWidget* w : std::initializer_list<QWidget*>{chkSequence, cmbUserTable, cmbOwner, cmbTablespace})
        w->setEnabled(false);
    m_scriptPage = AddPage(QStringLiteral("Script"), QStringLiteral("Script"));
}

void ucMViewLog::DisObject()
{
    if (DeferShow())
        return;
    ucSP->isLoaded = false;
    ucStorageOpt1->isLoaded = false;
    ucSP->InitControl();
    ucStorageOpt1->InitControl();
    if (isEdit())
        LoadMViewLog();
    SelectTab(SelectedTabKey());
}

void ucMViewLog::LoadMViewLog()
{
    WaitCursor wait;
    const BusyScope busy(*this);
    const std::optional<PanelFetch> f = Fetched(MViewQueries::Log(GetRDBMSMajorVersion(oraDatabase), sUser, sObject));
    if (!f)
        return;
    if (f->rows.isEmpty()) {
        MsgBox(sUser + u'.' + sObject + QStringLiteral(" not found."));
    } else {
        QHash<QString, QString> row;
        for (int c = 0; c < f->fields.size(); ++c)
            row.insert(f->fields[c].toUpper(), f->rows[0].value(c));
        sLogTable = sObject;
        cmdContainer->setToolTip(QStringLiteral("Open Log Table: ") + sLogTable);
        SetComboText(cmbUserTable, row.value(QStringLiteral("MASTER")));
        SetComboText(cmbOwner, sUser);
        const auto logged = [&row](const char* field) { return row.value(QLatin1String(field)) == QLatin1String("YES"); };
        for (const auto& b : {std::make_pair(chkRowID, logged("ROWIDS")), std::make_pair(chkPrimaryKey, logged("PRIMARY_KEY"))}) {
            b.first->setEnabled(true);
            LogSetLoaded(b.first, b.second);
            b.first->setEnabled(!b.second);
        }
        LogSetLoaded(chkNewValues, logged("INCLUDE_NEW_VALUES"));
        chkSequence->setChecked(logged("SEQUENCE"));
        LoadFilterColumns();
        LoadAvailableColumns();
        if (const std::optional<PanelFetch> t = Fetched(MViewQueries::TableTablespace(sUser, sLogTable)))
            SetComboText(cmbTablespace, t->rows.value(0).value(0));
    }
    m_loaded.rowId = chkRowID->isChecked();
    m_loaded.primaryKey = chkPrimaryKey->isChecked();
    m_loaded.newValues = chkNewValues->isChecked();
    m_loaded.filterColumns = colFilter;
}

void ucMViewLog::LoadFilterColumns()
{
    lsFilter->clear();
    if (cmbOwner->currentText().isEmpty() || cmbUserTable->currentText().isEmpty())
        return;
    WaitCursor wait;
    colFilter.clear();
    const std::optional<PanelFetch> f
        = Fetched(MViewQueries::FilterColumns(cmbOwner->currentText(), cmbUserTable->currentText(), sLogTable));
    if (!f)
        return;
    for (const QStringList& r : f->rows) {
        const QString column = r.value(0);
        // the log's own columns: SEQUENCE$$, SNAPTIME$$, DMLTYPE$$, ...
        if (column.endsWith(QLatin1String("$$")) || colFilter.contains(column))
            continue;
        lsFilter->addItem(column);
        colFilter << column;
    }
}

void ucMViewLog::LoadPage(const QString& key)
{
    if (key == QLatin1String("Storage") && !ucSP->isLoaded) {
        ucSP->sessionWorker = sessionWorker;
        ucSP->LoadContent(oraDatabase, sUser, sLogTable);
    } else if (key == QLatin1String("Options") && !ucStorageOpt1->isLoaded) {
        ucStorageOpt1->sessionWorker = sessionWorker;
        ucStorageOpt1->LoadContent(oraDatabase, sUser, sLogTable);
    } else if (key == QLatin1String("Script")) {
        MViewPanelFrame::LoadScriptPage(m_scriptPage, QStringLiteral("MATERIALIZED_VIEW_LOG"), 11);
    }
}


void ucMViewLog::DescribeContainer()
{
    DescribeTable(sLogTable);
}
