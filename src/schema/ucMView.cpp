#include "schema/ucMView.h"

#include "common/ColorThemes.h"
#include "common/DialogOpeners.h"
#include "common/FieldText.h"
#include "common/Versions.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/ucMyGrid.h"
#include "controls/sqltext/SqlFormatter.h"
#include "objects/DescribeOpener.h"
#include "objects/DetailPanelFactory.h"
#include "objects/KindTabStrip.h"
#include "objects/StoredSource.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "ora/core/OraError.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "schema/ConstraintBuilder.h"
#include "schema/LookupCombo.h"
#include "schema/MViewQueries.h"
#include "schema/ucGenScript.h"
#include "schema/ucStorageOpt.h"
#include "schema/ucStoragePara.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kMvDefault = QString::fromLatin1(MViewDesign::kDefault);



QLineEdit* MvField(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}


QComboBox* MvTimes(QWidget* parent, const char* name, int last)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 0; i <= last; ++i)
        c->addItem(QString::number(i));
    return c;
}


// The option checked in the group, or -1; -1 checks none.
int MvChecked(const QButtonGroup* g)
{
    return g->checkedId();
}

void MvCheck(QButtonGroup* g, int id)
{
    if (id < 0) {
        g->setExclusive(false);
        for (QAbstractButton* b : g->buttons())
            b->setChecked(false);
        g->setExclusive(true);
        return;
    }
    if (QAbstractButton* b = g->button(id))
        b->setChecked(true);
}

ConstraintName MvExact(const QString& text)
{
    return {text, true};
}
} // namespace

ucMView::ucMView(QWidget* parent) : MViewPanelFrame(parent)
{
    setObjectName(QStringLiteral("ucMView1"));
    BuildGeneral(AddPage(QStringLiteral("General"), QStringLiteral("General")));
    BuildRefresh(AddPage(QStringLiteral("Refresh"), QStringLiteral("Refresh")));
    QWidget* storage = AddPage(QStringLiteral("Storage"), QStringLiteral("Storage"));
    ucSP = new ucStoragePara(storage);
    ucSP->setObjectName(QStringLiteral("ucSP"));
    auto* sl = new QVBoxLayout(storage);
    sl->addWidget(ucSP);
    sl->addStretch(1);
    BuildIndexStorage(AddPage(QStringLiteral("Index Storage"), QStringLiteral("Index")));
    BuildOptions(AddPage(QStringLiteral("Options"), QStringLiteral("Options")));
    InitControl(nullptr, QString());
}

ucMView::~ucMView() = default;

void ucMView::Register()
{
    DetailPanelFactory::Register(10, [](QWidget* parent) { return new ucMView(parent); });
    DetailPanelFactory::RegisterNamed(QStringLiteral("Trelvic.ucMView"), [](QWidget* parent) { return new ucMView(parent); });
}

// ----------------------------------------------------------------------------- the pages

void ucMView::BuildGeneral(QWidget* page)
{
    auto* g = new QGridLayout(page);
    txtName = MvField(page, "txtName");
    cmdContainer = new QToolButton(page);
    cmdContainer->setObjectName(QStringLiteral("cmdContainer"));
    cmdContainer->setText(QStringLiteral("..."));
    cmdContainer->setToolTip(QStringLiteral("Open Container Object"));
    cmdContainer->hide();
    cmbOwner = NewCombo(page, "cmbOwner");
    cmbTablespace = NewCombo(page, "cmbTablespace");
    g->addWidget(NewLabel(page, "Name:"), 0, 0);
    g->addWidget(txtName, 0, 1);
    g->addWidget(cmdContainer, 0, 2);
    g->addWidget(NewLabel(page, "Schema:"), 1, 0);
    g->addWidget(cmbOwner, 1, 1);
    g->addWidget(NewLabel(page, "Tablespace:"), 2, 0);
    g->addWidget(cmbTablespace, 2, 1);

    fmBuild = new QGroupBox(page);
    fmBuild->setObjectName(QStringLiteral("fmBuild"));
    auto* b = new QGridLayout(fmBuild);
    chkBuild = NewBox(fmBuild, "chkBuild", "Build from Existing Table ");
    cmbUserTable = NewCombo(fmBuild, "cmbUserTable");
    auto* note = new QLabel(QStringLiteral("A table can be registered as a pre-initialized materialized view with the following "
                                           "restrictions: the table and the materialized view must have the same name, same "
                                           "column definition and belong to the same schema."),
                            fmBuild);
    note->setWordWrap(true);
    b->addWidget(chkBuild, 0, 0, 1, 2);
    b->addWidget(NewLabel(fmBuild, "Table:"), 1, 0);
    b->addWidget(cmbUserTable, 1, 1);
    b->addWidget(note, 2, 0, 1, 2);
    b->setColumnStretch(1, 1);

    fmStatus = new QGroupBox(QStringLiteral(" Status "), page);
    fmStatus->setObjectName(QStringLiteral("fmStatus"));
    auto* s = new QGridLayout(fmStatus);
    txtRefreshStatus = MvField(fmStatus, "txtRefreshStatus");
    txtCompileStatus = MvField(fmStatus, "txtCompileStatus");
    txtLastRefresh = MvField(fmStatus, "txtLastRefresh");
    int row = 0;
    for (const auto& f : {std::make_pair("Refresh Status:", txtRefreshStatus), std::make_pair("Compile Status:", txtCompileStatus),
                          std::make_pair("Last Refresh:", txtLastRefresh)}) {
        f.second->setReadOnly(true);
        s->addWidget(NewLabel(fmStatus, f.first), row, 0);
        s->addWidget(f.second, row++, 1);
    }
    fmStatus->hide();
    g->addWidget(fmBuild, 3, 0, 1, 3);
    g->addWidget(fmStatus, 3, 0, 1, 3);

    g->addWidget(NewLabel(page, "Materialized View Query:"), 4, 0, 1, 3);
    rtCM1 = new rtCM(page);
    rtCM1->setObjectName(QStringLiteral("rtCM1"));
    g->addWidget(rtCM1, 5, 0, 1, 3);
    g->setRowStretch(5, 1);
    g->setColumnStretch(1, 1);

    cmbOwner->SetReader(ListOf([] { return MViewQueries::Users(); }));
    // the tables of the schema as it was when the list was first read
    cmbUserTable->SetReader(ListOf([this] { return MViewQueries::Tables(ConstraintBuilder::Written(LookupCombo::NameIn(cmbOwner))); }));
    cmbTablespace->SetReader(ListOf([] { return MViewQueries::Tablespaces(); }, kMvDefault));
    connect(chkBuild, &QCheckBox::clicked, this, &ucMView::ClickBuild);
    connect(cmbUserTable, &QComboBox::activated, this, &ucMView::PickUserTable);
    connect(cmdContainer, &QToolButton::clicked, this, &ucMView::DescribeContainer);
    connect(txtName, &QLineEdit::textEdited, this, [this] { m_namePicked = false; });
    connect(txtName, &QLineEdit::editingFinished, this, [this] {
        if (!m_namePicked && !txtName->isReadOnly())
            txtName->setText(txtName->text().trimmed().toUpper());
    });
}

void ucMView::BuildRefresh(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    chkPopulate = NewBox(page, "chkPopulate", "Populate materialized view immediately. ");
    v->addWidget(chkPopulate);

    auto* type = new QGroupBox(QStringLiteral(" Refresh Type "), page);
    auto* tl = new QVBoxLayout(type);
    m_types = new QButtonGroup(this);
    const char* types[] = {"FORCE - Incremental refresh if possible or complete refresh if incremental refresh is not possible ",
                           "FAST - Incremental refresh ", "COMPLETE - Complete refresh "};
    for (int i = 0; i < 3; ++i) {
        optRefreshType[i] = new QRadioButton(QLatin1String(types[i]), type);
        optRefreshType[i]->setObjectName(QStringLiteral("optRefreshType%1").arg(i));
        m_types->addButton(optRefreshType[i], i);
        tl->addWidget(optRefreshType[i]);
    }
    v->addWidget(type);

    auto* row = new QHBoxLayout;
    auto* method = new QGroupBox(QStringLiteral(" Refresh Method "), page);
    auto* ml = new QVBoxLayout(method);
    m_methods = new QButtonGroup(this);
    const char* methods[] = {"Primary Key", "Row ID"};
    for (int i = 0; i < 2; ++i) {
        chkRefreshMethod[i] = new QRadioButton(QLatin1String(methods[i]), method);
        chkRefreshMethod[i]->setObjectName(QStringLiteral("chkRefreshMethod%1").arg(i));
        m_methods->addButton(chkRefreshMethod[i], i);
        ml->addWidget(chkRefreshMethod[i]);
    }
    ml->addStretch(1);
    row->addWidget(method);

    auto* rollback = new QGroupBox(QStringLiteral(" Rollback Segment "), page);
    auto* rl = new QGridLayout(rollback);
    cmbRollback = NewCombo(rollback, "cmbRollback");
    txtRollbackMaster = MvField(rollback, "txtRollbackMaster");
    rl->addWidget(NewLabel(rollback, "Local:"), 0, 0);
    rl->addWidget(cmbRollback, 0, 1);
    rl->addWidget(NewLabel(rollback, "Master:"), 1, 0);
    rl->addWidget(txtRollbackMaster, 1, 1);
    rl->setColumnStretch(1, 1);
    row->addWidget(rollback, 1);
    cmbRollback->SetReader(ListOf([] { return MViewQueries::RollbackSegments(); }, kMvDefault));
    connect(txtRollbackMaster, &QLineEdit::editingFinished, this, [this] { txtRollbackMaster->setText(txtRollbackMaster->text().trimmed()); });

    auto* interval = new QGroupBox(QStringLiteral(" Refresh Interval "), page);
    auto* il = new QGridLayout(interval);
    m_intervals = new QButtonGroup(this);
    const char* intervals[] = {"on demand", "on each commit", "automatically on", "never"};
    for (int i = 0; i < 4; ++i) {
        optRefreshInterval[i] = new QRadioButton(QLatin1String(intervals[i]), interval);
        optRefreshInterval[i]->setObjectName(QStringLiteral("optRefreshInterval%1").arg(i));
        m_intervals->addButton(optRefreshInterval[i], i);
    }
    il->addWidget(optRefreshInterval[0], 0, 0);
    il->addWidget(optRefreshInterval[1], 0, 1);
    il->addWidget(optRefreshInterval[3], 0, 2);
    il->addWidget(optRefreshInterval[2], 1, 0);
    txtRefreshDate = MvField(interval, "txtRefreshDate");
    txtRefreshDate->setMaximumWidth(Twips::ToPixelsX(1400));
    cmbRefreshHr = MvTimes(interval, "cmbRefreshHr", 23);
    cmbRefreshMi = MvTimes(interval, "cmbRefreshMi", 59);
    cmbRefreshSe = MvTimes(interval, "cmbRefreshSe", 59);
    auto* when = new QHBoxLayout;
    when->addWidget(txtRefreshDate);
    when->addWidget(cmbRefreshHr);
    when->addWidget(NewLabel(interval, ":"));
    when->addWidget(cmbRefreshMi);
    when->addWidget(NewLabel(interval, ":"));
    when->addWidget(cmbRefreshSe);
    when->addStretch(1);
    il->addLayout(when, 1, 1, 1, 2);
    txtRefreshEvery = MvField(interval, "txtRefreshEvery");
    txtRefreshEvery->setMaximumWidth(Twips::ToPixelsX(1400));
    cmbRefreshDays = new QComboBox(interval);
    cmbRefreshDays->setObjectName(QStringLiteral("cmbRefreshDays"));
    cmbRefreshDays->addItems({QStringLiteral("Days"), QStringLiteral("Hours"), QStringLiteral("Minutes"), QStringLiteral("Seconds")});
    auto* every = new QHBoxLayout;
    every->addWidget(NewLabel(interval, "then refresh every "));
    every->addWidget(txtRefreshEvery);
    every->addWidget(cmbRefreshDays);
    every->addStretch(1);
    il->addLayout(every, 2, 1, 1, 2);
    il->setColumnStretch(2, 1);
    v->addWidget(interval);
    v->addLayout(row);
    v->addStretch(1);
    connect(m_intervals, &QButtonGroup::idClicked, this, &ucMView::ClickInterval);
}

void ucMView::BuildIndexStorage(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    chkNoDefaultIndex = NewBox(page, "chkNoDefaultIndex", "Do not create default index on the materialized view");
    v->addWidget(chkNoDefaultIndex);
    picInd = new QWidget(page);
    picInd->setObjectName(QStringLiteral("picInd"));
    auto* p = new QGridLayout(picInd);
    p->setContentsMargins(0, 0, 0, 0);
    cmbIndexTablespace = NewCombo(picInd, "cmbIndexTablespace");
    ucSPIndex = new ucStoragePara(picInd);
    ucSPIndex->setObjectName(QStringLiteral("ucSPIndex"));
    p->addWidget(NewLabel(picInd, "Tablespace:"), 0, 0);
    p->addWidget(cmbIndexTablespace, 0, 1);
    p->addWidget(ucSPIndex, 1, 0, 1, 2);
    p->setColumnStretch(1, 1);
    v->addWidget(picInd);
    v->addStretch(1);
    cmbIndexTablespace->SetReader(ListOf([] { return MViewQueries::Tablespaces(); }, kMvDefault));
    connect(chkNoDefaultIndex, &QCheckBox::clicked, this, &ucMView::ClickNoDefaultIndex);
}

void ucMView::BuildOptions(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    chkAnalyze = NewBox(page, "chkAnalyze", "Analyze the materialized view after it is created (Used in Data Warehousing only) ");
    chkUpdate = NewBox(page, "chkUpdate", "Make the materialized view updatable (Used in Advanced Replication only) ");
    chkRewrite = NewBox(page, "chkRewrite", "Enable the materialized view for query rewrite (Used in Data Warehousing only)");
    for (QCheckBox* b : {chkAnalyze, chkUpdate, chkRewrite})
        v->addWidget(b);
    ucStorageOpt1 = new ucStorageOpt(page);
    ucStorageOpt1->setObjectName(QStringLiteral("ucStorageOpt1"));
    v->addWidget(ucStorageOpt1);
    v->addStretch(1);
}

// ------------------------------------------------------------------------- create mode

void ucMView::ResetRefreshTimes()
{
    txtRefreshDate->setText(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
    for (QComboBox* c : {cmbRefreshHr, cmbRefreshMi, cmbRefreshSe, cmbRefreshDays})
        SetComboText(c, c->itemText(0));
}

void ucMView::InitControl(const OraDatabasePtr& database, const QString& schema)
{
    txtName->clear();
    m_namePicked = false;
    for (LookupCombo* c : {cmbOwner, cmbTablespace, cmbUserTable, cmbRollback, cmbIndexTablespace}) {
        const QSignalBlocker b(c);
        c->ClearList();
    }
    SetComboText(cmbOwner, QString());
    SetComboText(cmbTablespace, kMvDefault);
    SetComboText(cmbUserTable, QString());
    chkBuild->setChecked(false);
    ClickBuild();
    rtCM1->SetText(QString());
    rtCM1->SetDisplayLeftMargin(false);

    chkPopulate->setChecked(true);
    MvCheck(m_types, MViewDesign::Force);
    MvCheck(m_methods, 0);
    MvCheck(m_intervals, MViewDesign::OnDemand);
    ResetRefreshTimes();
    ClickInterval();
    txtRefreshEvery->clear();
    txtRollbackMaster->clear();
    SetComboText(cmbRollback, kMvDefault);

    ucSP->InitControl();
    ucSP->SpaceInsert(true);
    chkNoDefaultIndex->setChecked(false);
    ClickNoDefaultIndex();
    SetComboText(cmbIndexTablespace, kMvDefault);
    ucSPIndex->InitControl();
    ucSPIndex->SpaceInsert(false);
    ucStorageOpt1->InitControl();

    chkRewrite->setChecked(true);
    chkUpdate->setChecked(false);
    chkAnalyze->setChecked(true);

    oraDatabase = database;
    SetComboText(cmbOwner, schema);
}

bool ucMView::ReadyToCreate()
{
    if (isEdit() || !txtName->text().trimmed().isEmpty())
        return true;
    MsgBox(QStringLiteral("Please enter the materialized view name!"));
    txtName->setFocus();
    return false;
}

void ucMView::ClickBuild()
{
    const bool build = chkBuild->isChecked();
    chkPopulate->setEnabled(!build);
    if (build)
        MvCheck(m_methods, 0);
    if (isEdit())
        return;
    cmbUserTable->setEnabled(build);
    txtName->setEnabled(!build);
    cmbTablespace->setEnabled(!build);
    ucSP->EnableObjects(!build);
    if (build) {
        txtName->setText(cmbUserTable->currentText());
        m_namePicked = LookupCombo::NameIn(cmbUserTable).picked;
    } else {
        txtName->clear();
        m_namePicked = false;
    }
}

void ucMView::PickUserTable()
{
    txtName->setText(cmbUserTable->currentText());
    m_namePicked = true;
}

void ucMView::ClickInterval()
{
    const bool automatic = MvChecked(m_intervals) == MViewDesign::Automatic;
    for (QWidget* w : std::initializer_list<QWidget*>{txtRefreshDate, cmbRefreshHr, cmbRefreshMi, cmbRefreshSe, txtRefreshEvery,
                                                      cmbRefreshDays})
        w->setEnabled(automatic);
}

void ucMView::ClickNoDefaultIndex()
{
    picInd->setVisible(!chkNoDefaultIndex->isChecked());
}

// ---------------------------------------------------------------------- the statements

MViewDesign ucMView::Design() const
{
    MViewDesign d;
    if (isEdit()) {
        d.owner = MvExact(cmbOwner->currentText());
        d.name = MvExact(txtName->text());
    } else {
        d.owner = LookupCombo::NameIn(cmbOwner);
        d.name = {txtName->text(), m_namePicked};
    }
    d.tablespace = LookupCombo::NameIn(cmbTablespace);
    d.buildFromTable = chkBuild->isChecked();
    d.query = rtCM1->Text();
    d.populate = chkPopulate->isChecked();
    d.refreshType = MvChecked(m_types);
    d.rowId = MvChecked(m_methods) == 1;
    d.interval = MvChecked(m_intervals);
    d.startDate = txtRefreshDate->text();
    d.hour = cmbRefreshHr->currentText();
    d.minute = cmbRefreshMi->currentText();
    d.second = cmbRefreshSe->currentText();
    d.every = txtRefreshEvery->text();
    d.unit = cmbRefreshDays->currentText();
    d.loadedNext = txtRefreshEvery->property("loadedNext").toString();
    d.loadedEvery = txtRefreshEvery->property("loadedEvery").toString();
    d.loadedUnit = txtRefreshEvery->property("loadedUnit").toString();
    d.rollbackLocal = LookupCombo::NameIn(cmbRollback);
    d.rollbackMaster = txtRollbackMaster->text();
    d.noDefaultIndex = chkNoDefaultIndex->isChecked();
    d.indexTablespace = LookupCombo::NameIn(cmbIndexTablespace);
    d.storage = ucSP->GetSQL(!isEdit());
    d.indexStorage = ucSPIndex->GetSQL(!isEdit());
    d.options = ucStorageOpt1->GetSQL(!isEdit());
    d.forUpdate = chkUpdate->isChecked();
    d.rewrite = chkRewrite->isChecked();
    d.analyze = chkAnalyze->isChecked() && !isEdit();
    return d;
}

MViewPanelFrame::Script ucMView::BuildScript()
{
    const MViewDesign d = Design();
    const MViewBuilder::Script s = isEdit() ? MViewBuilder::Alter(d, m_loaded) : MViewBuilder::Create(d);
    if (!s.refusal.isEmpty()) {
        MsgBox(s.refusal);
        return {};
    }
    return {s.text, s.statements, s.shown};
}

// ------------------------------------------------------------------------- detail mode

void ucMView::InitTab(int&)
{
    EnterDetailMode();
    rtCM1->SetLocked(true);
    cmbIndexTablespace->setEnabled(false);
    cmdContainer->show();
    chkPopulate->hide();
    chkUpdate->setEnabled(false);
    chkAnalyze->hide();
    chkRefreshMethod[1]->setEnabled(false);
    optRefreshInterval[MViewDesign::Never]->setEnabled(false);
    ShowStatusFrame();
    for (QWidget* w : std::initializer_list<QWidget*>{txtName, cmbOwner, cmbTablespace, chkBuild, cmbUserTable})
        w->setEnabled(false);
    m_synonymsPage = AddPage(QStringLiteral("Synonyms"), QStringLiteral("Synonyms"));
    msFlexFrame = new ucMyGrid(m_synonymsPage);
    msFlexFrame->setObjectName(QStringLiteral("msFlexFrame"));
    auto* sl = new QVBoxLayout(m_synonymsPage);
    sl->addWidget(msFlexFrame);
    m_scriptPage = AddPage(QStringLiteral("Script"), QStringLiteral("Script"));
}

void ucMView::ShowStatusFrame()
{
    fmStatus->show();
    fmStatus->raise();
    fmBuild->hide();
    chkBuild->hide();
    txtRefreshStatus->clear();
    txtCompileStatus->clear();
    txtLastRefresh->clear();
}

void ucMView::Hand(QWidget* subPanel)
{
    if (auto* sp = qobject_cast<ucStoragePara*>(subPanel))
        sp->sessionWorker = sessionWorker;
    else if (auto* so = qobject_cast<ucStorageOpt*>(subPanel))
        so->sessionWorker = sessionWorker;
}

void ucMView::DisObject()
{
    if (DeferShow())
        return;
    for (ucStoragePara* sp : {ucSP, ucSPIndex}) {
        sp->isLoaded = false;
        sp->InitControl();
    }
    ucStorageOpt1->isLoaded = false;
    ucStorageOpt1->InitControl();
    txtName->setText(sObject);
    SetComboText(cmbOwner, sUser);
    if (isEdit())
        LoadMView();
    SelectTab(SelectedTabKey());
}

void ucMView::LoadMView()
{
    sContainerName.clear();
    WaitCursor wait;
    const BusyScope busy(*this);
    const QString owner = sUser, name = sObject;
    const std::optional<PanelFetch> snapshot = Fetched(MViewQueries::Snapshot(owner, name));
    if (!snapshot)
        return;
    if (snapshot->rows.isEmpty()) {
        MsgBox(owner + u'.' + name + QStringLiteral(" not found."));
    } else {
        QHash<QString, QString> row;
        for (int c = 0; c < snapshot->fields.size(); ++c)
            row.insert(snapshot->fields[c].toUpper(), snapshot->rows[0].value(c));
        ShowSnapshot(row);
    }

    QHash<QString, QString> row;
    QString query;
    bool found = false, whole = true;
    const std::optional<PanelFetch> mview = Fetched(MViewQueries::MView(owner, name), [&](OraDynaset& d) {
        if (std::exchange(found, true))
            return;
        for (int c = 0; c < d.Fields().Count(); ++c) {
            const QString field = d.Fields()[c].Name().toUpper();
            if (field != QLatin1String("QUERY")) {
                row.insert(field, GetFieldText(d, c));
                continue;
            }
            // a LONG: read in pieces; a layer that cannot give it whole sends us to the base table
            try {
                query = StoredSource::ReadLongInChunks([&d, c](qint64 at, qint64 n) { return d.Fields()[c].GetChunk(at, n); });
            } catch (const OraError&) {
                whole = false;
            }
        }
    });
    if (!mview)
        return;
    if (found && !ShowMView(row, query, whole))
        return;
    m_loaded = MViewBuilder::Remember(Design());
}

void ucMView::ShowSnapshot(const QHash<QString, QString>& row)
{
    const bool prebuilt = row.value(QStringLiteral("PREBUILT")) == QLatin1String("YES");
    SetComboText(cmbUserTable, prebuilt ? sObject : QString());
    if (chkBuild->isChecked() != prebuilt) {
        chkBuild->setChecked(prebuilt);
        ClickBuild();
    }
    MvCheck(m_intervals, MViewDesign::NoInterval);
    txtRefreshEvery->clear();
    ResetRefreshTimes();
    QString next, every, unit;
    const QString mode = row.value(QStringLiteral("REFRESH_MODE"));
    if (mode == QLatin1String("DEMAND")) {
        MvCheck(m_intervals, MViewDesign::OnDemand);
    } else if (mode == QLatin1String("COMMIT")) {
        MvCheck(m_intervals, MViewDesign::OnCommit);
    } else if (mode == QLatin1String("NEVER")) {
        MvCheck(m_intervals, MViewDesign::Never);
    } else if (mode == QLatin1String("PERIODIC")) {
        MvCheck(m_intervals, MViewDesign::Automatic);
        txtRefreshDate->setText(row.value(QStringLiteral("YY")));
        SetComboText(cmbRefreshHr, row.value(QStringLiteral("HH")));
        SetComboText(cmbRefreshMi, row.value(QStringLiteral("MI")));
        SetComboText(cmbRefreshSe, row.value(QStringLiteral("SS")));
        next = row.value(QStringLiteral("NEXT"));
        if (next.toUpper() == QLatin1String("NULL")) {
            every = next;
        } else if (!next.isEmpty()) {
            const MViewBuilder::NextInterval n = MViewBuilder::ParseNextInterval(next);
            every = n.every;
            unit = n.unit;
        }
        txtRefreshEvery->setText(every);
        SetComboText(cmbRefreshDays, unit);
    }
    // the loaded NEXT stands while every and unit stay as shown
    txtRefreshEvery->setProperty("loadedNext", next);
    txtRefreshEvery->setProperty("loadedEvery", txtRefreshEvery->text());
    txtRefreshEvery->setProperty("loadedUnit", cmbRefreshDays->currentText());
    ClickInterval();
}

bool ucMView::ShowMView(const QHash<QString, QString>& row, const QString& query, bool queryWhole)
{
    sContainerName = row.value(QStringLiteral("CONTAINER_NAME"));
    txtRefreshStatus->setText(row.value(QStringLiteral("STALENESS")));
    txtCompileStatus->setText(row.value(QStringLiteral("COMPILE_STATE")));
    txtLastRefresh->setText(row.value(QStringLiteral("LAST_REFRESH_DATE")));
    QString text = query;
    if (!queryWhole) {
        text.clear();
        bool found = false;
        const std::optional<PanelFetch> base = Fetched(MViewQueries::SnapQuery(sUser, sObject), [&](OraDynaset& d) {
            if (!std::exchange(found, true))
                text = StoredSource::ReadLongInChunks([&d](qint64 at, qint64 n) { return d.Fields()[0].GetChunk(at, n); });
        });
        if (!base)
            return false;
    }
    rtCM1->SetText(QStringLiteral("-- Formatted by Trelvic\r\n") + FormatSQLText(text, 1, qint32(text.size()), QString()));

    const QString method = row.value(QStringLiteral("REFRESH_METHOD"));
    MvCheck(m_types, method == QLatin1String("FORCE")      ? MViewDesign::Force
                   : method == QLatin1String("FAST")     ? MViewDesign::Fast
                   : method == QLatin1String("COMPLETE") ? MViewDesign::Complete
                                                         : MViewDesign::NoType);
    txtRollbackMaster->setText(row.value(QStringLiteral("MASTER_ROLLBACK_SEG")));
    chkRewrite->setChecked(row.value(QStringLiteral("REWRITE_ENABLED")) == QLatin1String("Y"));
    chkNoDefaultIndex->setEnabled(false);
    chkNoDefaultIndex->setChecked(row.value(QStringLiteral("USE_NO_INDEX")) == QLatin1String("Y"));
    ClickNoDefaultIndex();

    const std::optional<PanelFetch> registered
        = Fetched(MViewQueries::Registered(GetRDBMSMajorVersion(oraDatabase), sUser, sObject));
    if (!registered)
        return false;
    if (!registered->rows.isEmpty()) {
        QString method;
        for (int c = 0; c < registered->fields.size(); ++c)
            if (registered->fields[c].toUpper() == QLatin1String("REFRESH_METHOD"))
                method = registered->rows[0].value(c);
        MvCheck(m_methods, method == QLatin1String("ROWID") ? 1 : 0);
    }
    return true;
}

void ucMView::LoadPage(const QString& key)
{
    if (key == QLatin1String("Storage") && !ucSP->isLoaded) {
        Hand(ucSP);
        ucSP->LoadContent(oraDatabase, sUser, sObject);
    } else if (key == QLatin1String("Index") && !ucSPIndex->isLoaded) {
        LoadIndexStorage();
    } else if (key == QLatin1String("Options") && !ucStorageOpt1->isLoaded) {
        Hand(ucStorageOpt1);
        ucStorageOpt1->LoadContent(oraDatabase, sUser, sObject);
    } else if (key == QLatin1String("Synonyms")) {
        LoadSynonyms();
    } else if (key == QLatin1String("Script")) {
        MViewPanelFrame::LoadScriptPage(m_scriptPage, QStringLiteral("MATERIALIZED_VIEW"), 10);
    }
}

void ucMView::LoadIndexStorage()
{
    if (chkNoDefaultIndex->isChecked())
        return;
    WaitCursor wait;
    const std::optional<PanelFetch> f = Fetched(MViewQueries::PrimaryKeyIndex(GetRDBMSMajorVersion(oraDatabase), sUser, sObject));
    if (!f)
        return;
    if (f->rows.isEmpty()) {
        ucSPIndex->InitControl();
        return;
    }
    ucSPIndex->TablespaceName.clear();
    Hand(ucSPIndex);
    ucSPIndex->LoadContent(oraDatabase, sUser, f->rows[0].value(0), QStringLiteral("INDEX"));
    SetComboText(cmbIndexTablespace, ucSPIndex->TablespaceName);
}

void ucMView::LoadSynonyms()
{
    WaitCursor wait;
    // the first hundred rows are shown
    QVector<QStringList> rows;
    std::optional<PanelFetch> f = Fetched(MViewQueries::Synonyms(sUser, sObject), [&rows](OraDynaset& d) {
        if (rows.size() >= 100)
            return;
        QStringList row;
        for (int c = 0; c < d.Fields().Count(); ++c)
            row << GetFieldText(d, c);
        rows << row;
    });
    if (!f)
        return;
    f->rows = rows;
    PanelRunner::FillGrid(msFlexFrame, *f);
    msFlexFrame->AutosizeCols(Twips::ToPixelsX(300), -1, -1, Twips::ToPixelsX(10000));
}


void ucMView::DescribeContainer()
{
    DescribeTable(sContainerName);
}
